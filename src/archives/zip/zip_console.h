// The console commands of the ZIP reader:
//   brivana -l ARCHIVE.zip
//   brivana -x ARCHIVE.zip [-C DIR] [MEMBER...]
#pragma once

#include <string>
#include <vector>

namespace zip {

// True when `args` (the arguments after the program name) are a ZIP command: "-l" or "-x"
// followed by a ZIP archive or a self-extractor.
bool IsZipConsoleCommand(const std::vector<std::string>& args);

// Runs the command; the exit status (0 done, 1 an error was reported, 2 bad usage).
int RunZipConsoleCommand(const std::vector<std::string>& args);

}  // namespace zip

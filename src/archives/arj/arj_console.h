// The console face's ARJ commands:
//   -l ARCHIVE             print the listing lines and the totals
//   -x ARCHIVE [-C DIR] [MEMBER...]   extract everything, or the named members, keeping
//                          the members' directories
#pragma once

#include <string>
#include <vector>

namespace arj {

// True when the file holds an ARJ archive (also behind a self-extracting stub).
bool IsArjArchive(const std::string& path);

// `args` are the words after the program name, starting with "-l" or "-x". Returns the
// process exit status: 0 success, 1 something was reported, 2 bad usage.
int RunArjConsole(const std::vector<std::string>& args);

}  // namespace arj

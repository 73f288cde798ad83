// The console's split command: brivana [-k | --delete-input] --split SIZE_KB FILE
#pragma once

#include <string>
#include <vector>

namespace split_console {

// True when the arguments (without the program name) ask for a split.
bool WantsSplit(const std::vector<std::string>& args);

// Splits FILE into pieces of SIZE_KB Kb with the dialog's "Go" rule and lists the pieces
// written. -k keeps the input (the default), --delete-input deletes it once every piece is
// written. Returns the exit code: 0 done, 1 the split failed, 2 bad command line or size.
int RunSplitCommand(const std::vector<std::string>& args);

}  // namespace split_console

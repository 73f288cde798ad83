// The console's split command: brivana [-k | --delete-input] --split SIZE_KB FILE
#pragma once

#include <string>

namespace split_console {

// Splits `file` into pieces of `size_text` Kb with the dialog's "Go" rule and lists the pieces
// written. The input is kept unless `delete_input`, then deleted once every piece is written.
// Returns the exit code: 0 done, 1 the split failed, 2 a size that does not count.
int RunSplitCommand(const std::string& size_text, const std::string& file, bool delete_input);

}  // namespace split_console

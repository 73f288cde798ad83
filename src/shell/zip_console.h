// The ZIP commands of the console face that change an archive: --add and --delete, with the
// compression options after the command (-1 ... -9, -p N).
#pragma once

#include <string>
#include <vector>

#include "archives/common/events.h"

namespace shell {

// Returned when the arguments are not a ZIP command, so that the caller may say so.
inline constexpr int kNotZipCommand = -1;

// Runs `args` (the command line without the program name) when it is --add or --delete on a
// ZIP archive, and returns the process's exit code: 0 success, 1 failure, 2 wrong usage,
// 130 interrupted.
int ZipConsoleCommand(const std::vector<std::string>& args, archives::Events& events);

}  // namespace shell

// The TAR commands of the console face that change an archive: --add and --delete (-l and -x
// go through the explorer's model for every kind).
#pragma once

#include <string>
#include <vector>

#include "archives/common/events.h"

namespace shell {

// A .tar name, or a file whose first block is a valid TAR header.
bool LooksLikeTar(const std::string& path);

// Returned when the arguments are not a TAR command, so that other archive kinds may try.
inline constexpr int kNotTarCommand = -1;

// Runs `args` (the command line without the program name) when it is --add or --delete, and
// returns the process's exit code: 0 success, 1 failure, 2 wrong usage.
int TarConsoleCommand(const std::vector<std::string>& args, archives::Events& events);

}  // namespace shell

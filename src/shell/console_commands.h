// The console's commands other than the treatment of paths: -l, -x, --add, --delete and
// --split, as the parsed command line asks.
#pragma once

#include <iosfwd>

#include "shell/console_options.h"

namespace shell {

// Runs the command of `options` (not kTreat nor kTest), listings going to `out`; returns the exit
// status: 0 done, 1 failed, 2 a split size that does not count.
int RunConsoleCommand(const ConsoleOptions& options, const common::Settings& settings,
                      std::ostream& out);

}  // namespace shell

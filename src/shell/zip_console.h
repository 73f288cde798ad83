// The console's --add and --delete on ZIP archives, level and threads taken from the
// settings the command line has already set (-1 ... -9, -p N).
#pragma once

#include "archives/common/events.h"
#include "common/settings.h"
#include "shell/console_options.h"

namespace shell {

// Returned when the command's archive is not a ZIP archive, so that the caller may say so.
inline constexpr int kNotZipCommand = -1;

// Runs --add or --delete of `options` when its archive is a ZIP archive (or a new .zip
// name), and returns the process's exit status: 0 done, 1 failed or left undone, 128 + N
// when signal N stopped it.
int ZipConsoleCommand(const ConsoleOptions& options, const common::Settings& settings,
                      archives::Events& events);

}  // namespace shell

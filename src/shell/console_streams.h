// The console's Unix side over its operands: -c (every output to standard output, the inputs
// kept), the operand "-" (standard input to standard output) and -t (each operand checked,
// nothing written).
#pragma once

#include <string>
#include <vector>

#include "common/dialogue.h"
#include "common/settings.h"
#include "shell/console_options.h"

namespace shell {

// The status of a program whose reader closed the pipe, as a shell reports SIGPIPE.
inline constexpr int kExitPipeClosed = 128 + 13;

// What the face knows of its standard streams.
struct StandardStreams {
  bool input_is_terminal = false;
  bool output_is_terminal = false;
};

// Streams (or, for -t, tests) `operands` in their order ("-" is standard input): 0 when every
// one went through, 1 when one failed or compressed data would have gone to a terminal, and
// kExitPipeClosed, the rest left undone and nothing said, when the reader of standard output
// went away.
int RunStreamOperands(const std::vector<std::string>& operands, const ConsoleOptions& options,
                      const common::Settings& settings, common::Dialogue& dialogue,
                      const StandardStreams& streams);

}  // namespace shell

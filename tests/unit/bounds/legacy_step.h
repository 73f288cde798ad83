// Runs one restore step of the engine over a file as the driver does (header or signature
// bytes taken, output opened), for the tests of resource bounds.
#pragma once

#include <cstdint>
#include <string>

namespace bounds {

using Step = int (*)(int input_fd, int output_fd);

struct StepResult {
  int result = -1;
  std::uint64_t bytes_written = 0;
};

// Decodes `input` into `output_path`; when `sink` is not empty the bytes go to that file
// instead (e.g. /dev/null) while `output_path`, which is never created, stays the name the
// engine would remove on failure.
StepResult RunLegacyStep(Step step, const std::string& input, const std::string& output_path,
                         const std::string& sink = "");

// The same for a whole compressed file: its header is read by the container reader, which
// picks the decoder.
StepResult RunContainerStep(const std::string& input, const std::string& output_path,
                            const std::string& sink);

}  // namespace bounds

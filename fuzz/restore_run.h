// Runs one restore step of the engine over the fuzz input, the way the container reader
// does: the input file opened through the engine's buffer with its two signature bytes
// taken, the output a fresh file in the scratch folder. Afterwards the input must be whole
// and a failed restore must have left no output behind (the silent dialogue declines
// recovery).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz_restore {

using Step = int (*)(int input_fd, int output_fd);

// Returns the step's result; aborts when the input changed or a failure kept its output.
int Run(Step step, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz_restore

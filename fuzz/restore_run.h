// Runs one restore step of the engine over the fuzz input from memory, the way the
// container reader does: the input's two signature bytes taken through the context's
// buffer, the output counted and dropped, and what the step ends in reported by the
// treatment (its events, boxes and recovery question answered by the silent dialogue).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/io.h"

namespace fuzz_restore {

using Decode = engine::Status (*)(engine::IoContext& io);

// Returns the treatment's result for the step (0 restored, 1 not); aborts when a stream
// that was stopped is reported as restored.
int Run(Decode decode, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz_restore

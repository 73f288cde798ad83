/*
 * Compresses one in-memory stream per call on a reused deflater, with a source and sink that live
 * only for the call.
 */
#include "engine/memory_deflate.h"

#include <utility>

#include "engine/memory_io.h"

namespace engine {

MemoryDeflater::MemoryDeflater(StringHash hash)
    : io_(std::make_unique<IoContext>()), deflater_(std::make_unique<Deflater>(*io_, hash)) {}

MemoryDeflater::Result MemoryDeflater::Compress(std::span<const std::uint8_t> input,
                                                std::size_t preset_size, int level, bool final) {
  IoContext& io = *io_;
  // preset_size must not exceed input.size(); the preset goes in through Reset, not the source.
  MemorySource source(input.data() + preset_size, input.size() - preset_size);
  MemorySink sink;
  io.source = &source;
  io.sink = &sink;
  io.ResetCounters();
  io.UpdateCrc(nullptr, 0);
  std::uint8_t extra_flags = 0;
  deflater_->Reset(level, extra_flags, input.first(preset_size));
  deflater_->Run(final);
  io.FlushOutput();
  Result result;
  result.crc = io.UpdateCrc(io.window.data(), 0);
  result.output = std::move(sink.bytes);
  // Both are locals, so the context drops them before returning.
  io.source = nullptr;
  io.sink = nullptr;
  return result;
}

}  // namespace engine

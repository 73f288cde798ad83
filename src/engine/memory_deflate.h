// Deflate streams of bytes held in memory, one after another on one compressor: the blocks
// of a parallel compression and the small members of an archive. Each stream's bytes depend
// only on its input, its preset, the level and the hash, never on what the compressor did
// before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/deflate.h"
#include "engine/io.h"

namespace engine {

class MemoryDeflater {
 public:
  explicit MemoryDeflater(StringHash hash = StringHash::kClassic);
  MemoryDeflater(const MemoryDeflater&) = delete;
  MemoryDeflater& operator=(const MemoryDeflater&) = delete;

  struct Result {
    std::string output;     // the raw deflate stream
    std::uint32_t crc = 0;  // CRC-32 of the bytes compressed (the preset not included)
  };

  // Compresses the bytes of `input` after its first `preset_size` (which matches may reach
  // back into) at `level`. `final` false ends the stream on a byte boundary, not final, so
  // that another stream's blocks may follow.
  Result Compress(std::span<const std::uint8_t> input, std::size_t preset_size, int level,
                  bool final = true);

 private:
  // The context holds the window and the buffers: too large for a worker's stack.
  std::unique_ptr<IoContext> io_;
  std::unique_ptr<Deflater> deflater_;
};

}  // namespace engine

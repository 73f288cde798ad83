// Bits of a deflate stream, least significant first, through the engine's output buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/io.h"

namespace engine {

// The low `length` bits of `code` in reverse order (Huffman codes go out first bit first).
constexpr unsigned ReverseBits(unsigned code, int length) {
  unsigned reversed = 0;
  for (int i = 0; i < length; ++i) {
    reversed = (reversed << 1) | (code & 1);
    code >>= 1;
  }
  return reversed;
}

class BitOutput {
 public:
  explicit BitOutput(IoContext& io) : io_(io) {}

  // Empties the bit buffer for a new stream.
  void Reset() {
    buffer_ = 0;
    valid_ = 0;
  }

  // Appends the low `length` bits of `value` (length 0..32, no bits above them). Nothing
  // is written once the stream is stopped, so that a failed write leaves the output alone
  // until the compressor stops.
  void SendBits(unsigned value, int length) {
    buffer_ |= static_cast<std::uint64_t>(value) << valid_;
    valid_ += length;
    if (valid_ >= kWordBits) EmitBitWord();
  }

  // Pads the pending bits to a byte boundary and writes them.
  void FlushBits();

  // A stored block's body after its 3 header bits: byte alignment, LEN, its complement and
  // the bytes (length at most 65535).
  void CopyStoredBlock(const std::uint8_t* bytes, std::size_t length);

 private:
  static constexpr int kWordBits = 32;

  // Writes the low 32 pending bits (dropped once the stream is stopped). Inline: it comes
  // every few symbols, and the buffer has room nearly every time.
  void EmitBitWord() {
    const auto word = static_cast<std::uint32_t>(buffer_);
    buffer_ >>= kWordBits;
    valid_ -= kWordBits;
    if (io_.output_count + 4 < kOutputBufferSize && !io_.Stopped()) {
      std::uint8_t* out = &io_.output[io_.output_count];
      out[0] = static_cast<std::uint8_t>(word);
      out[1] = static_cast<std::uint8_t>(word >> 8);
      out[2] = static_cast<std::uint8_t>(word >> 16);
      out[3] = static_cast<std::uint8_t>(word >> 24);
      io_.output_count += 4;
      return;
    }
    EmitBitWordSlowly(word);
  }
  void EmitBitWordSlowly(std::uint32_t word);

  IoContext& io_;
  std::uint64_t buffer_ = 0;  // at most 63 pending bits, 31 between sends
  int valid_ = 0;             // how many of them are valid
};

}  // namespace engine

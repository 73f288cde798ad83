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

  // Appends the low `length` bits of `value` (length 1..16, no bits above them). Nothing
  // is written once the stream is stopped, so that a failed write leaves the output alone
  // until the compressor stops.
  void SendBits(unsigned value, int length) {
    buffer_ |= static_cast<std::uint64_t>(value) << valid_;
    valid_ += length;
    if (valid_ >= 32) EmitBitWord();
  }

  // Pads the pending bits to a byte boundary and writes them.
  void FlushBits();

  // A stored block's body after its 3 header bits: byte alignment, LEN, its complement and
  // the bytes (length at most 65535).
  void CopyStoredBlock(const std::uint8_t* bytes, std::size_t length);

 private:
  // Writes the low 32 pending bits (dropped once the stream is stopped).
  void EmitBitWord();

  IoContext& io_;
  std::uint64_t buffer_ = 0;  // at most 47 pending bits
  int valid_ = 0;             // how many of them are valid
};

}  // namespace engine

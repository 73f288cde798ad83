// Bits of a deflate stream, least significant first, through the engine's output buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct BitOutput {
  std::uint64_t buffer = 0;  // at most 47 pending bits
  int valid = 0;             // how many of them are valid
};

extern BitOutput bit_output;

// Writes the low 32 pending bits (dropped once abort_state is 1).
void EmitBitWord();

// Empties the bit buffer for a new stream.
void InitBitOutput();

// Appends the low `length` bits of `value` (length 1..16, no bits above them). Nothing is
// written once abort_state is 1, so that a failed write leaves the output alone until the
// compressor stops.
inline void SendBits(unsigned value, int length) {
  bit_output.buffer |= static_cast<std::uint64_t>(value) << bit_output.valid;
  bit_output.valid += length;
  if (bit_output.valid >= 32) EmitBitWord();
}

// The low `length` bits of `code` in reverse order (Huffman codes go out first bit first).
unsigned ReverseBits(unsigned code, int length);

// Pads the pending bits to a byte boundary and writes them.
void FlushBits();

// A stored block's body after its 3 header bits: byte alignment, LEN, its complement and
// the bytes (length at most 65535).
void CopyStoredBlock(const std::uint8_t* bytes, std::size_t length);

}  // namespace engine

// The MSB-first bit input of the pack and LZH decoders. Bytes come from the engine's input
// buffer only when a bit is needed, so a decoder never takes a byte of whatever follows its
// stream. A look past the end of the input sees zero bits (a short last code may be looked
// at with a full-width peek); taking such a bit sets `overrun`, which the decoder turns into
// the end-of-input failure once it has written what it restored.
#pragma once

#include <cstdint>

namespace engine::legacy_bits {

struct BitInput {
  std::uint64_t buffer = 0;  // the low `count` bits are pending, oldest first
  int count = 0;
  int padding = 0;           // zero bits appended after the end of the input
  bool overrun = false;
};

extern BitInput bits;

void ResetBits();

// The next `n` bits (n <= 24) without taking them.
unsigned PeekBits(int n);
void SkipBits(int n);
unsigned TakeBits(int n);

// The engine's end-of-input failure, for a decoder whose input ran out before its end code.
void FailAtEndOfInput();

}  // namespace engine::legacy_bits

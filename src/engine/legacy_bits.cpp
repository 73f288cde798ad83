#include "engine/legacy_bits.h"

#include "engine/io.h"

namespace engine::legacy_bits {

BitInput bits;

void ResetBits() { bits = BitInput{}; }

unsigned PeekBits(int n) {
  while (bits.count < n) {
    int byte = NextInputByte(true);
    if (byte < 0) {
      byte = 0;
      bits.padding += 8;
    }
    bits.buffer = (bits.buffer << 8) | static_cast<unsigned>(byte);
    bits.count += 8;
  }
  return static_cast<unsigned>(bits.buffer >> (bits.count - n)) & ((1u << n) - 1);
}

void SkipBits(int n) {
  PeekBits(n);
  bits.count -= n;
  bits.buffer &= (std::uint64_t{1} << bits.count) - 1;
  if (bits.count < bits.padding) bits.overrun = true;
}

unsigned TakeBits(int n) {
  const unsigned value = PeekBits(n);
  SkipBits(n);
  return value;
}

void FailAtEndOfInput() { FillInput(false); }

}  // namespace engine::legacy_bits

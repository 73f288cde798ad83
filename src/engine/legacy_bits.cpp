/*
 * Implements the MSB-first bit reader: PeekBits tops the buffer up a byte at a time, with zeros
 * past the end, and SkipBits flags an overrun once taken bits reach that padding.
 */
#include "engine/legacy_bits.h"

namespace engine {

unsigned LegacyBitInput::PeekBits(int n) {
  while (count_ < n) {
    int byte = io_.NextInputByte(true);
    if (byte < 0) {
      byte = 0;
      padding_ += 8;
    }
    buffer_ = (buffer_ << 8) | static_cast<unsigned>(byte);
    count_ += 8;
  }
  return static_cast<unsigned>(buffer_ >> (count_ - n)) & ((1u << n) - 1);
}

void LegacyBitInput::SkipBits(int n) {
  PeekBits(n);
  count_ -= n;
  buffer_ &= (std::uint64_t{1} << count_) - 1;
  if (count_ < padding_) overrun_ = true;
}

unsigned LegacyBitInput::TakeBits(int n) {
  const unsigned value = PeekBits(n);
  SkipBits(n);
  return value;
}

}  // namespace engine

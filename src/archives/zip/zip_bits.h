// Bits of a member's data, least significant first, read through the engine's input buffer
// (the read allowance stops it at the member's end).
#pragma once

#include <cstdint>

#include "engine/io.h"

namespace zip {

struct BitReader {
  explicit BitReader(engine::IoContext& context) : io(context) {}
  engine::IoContext& io;
  std::uint32_t bits = 0;
  int count = 0;
  bool ended = false;  // the member's data ran out
};

// The next `n` bits (n <= 16), or -1 once the data has run out.
inline int ReadBits(BitReader& reader, int n) {
  while (reader.count < n) {
    const int byte = reader.io.NextInputByte(true);
    if (byte < 0) {
      reader.ended = true;
      return -1;
    }
    reader.bits |= static_cast<std::uint32_t>(byte) << reader.count;
    reader.count += 8;
  }
  const int value = static_cast<int>(reader.bits & ((1u << n) - 1));
  reader.bits >>= n;
  reader.count -= n;
  return value;
}

}  // namespace zip

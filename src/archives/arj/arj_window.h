// The 26624-byte dictionary that the decoders of methods 1 to 4 write into; it goes to the
// target each time it fills, and at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archives/arj/arj_state.h"

namespace arj {

struct Window {
  std::size_t position = 0;    // next byte in the dictionary
  std::uint32_t produced = 0;  // bytes decoded so far
  std::uint32_t limit = 0;     // the member's uncompressed size
};

void PutLiteral(ArjState& state, Window& window, std::uint8_t byte);

// Copies `length` bytes starting `distance` + 1 bytes back, never past the limit. False when
// the distance reaches before the member's first byte or beyond the dictionary.
bool CopyMatch(ArjState& state, Window& window, unsigned distance, unsigned length);

// Writes what the dictionary holds since its last write.
void FlushWindow(ArjState& state, Window& window);

}  // namespace arj

// The deflate block coder: collects the literals and matches of one block, then writes the
// block as stored, fixed-code or dynamic-code, whichever is smallest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

inline constexpr int kMinMatch = 3;
inline constexpr int kMaxMatch = 258;

// Prepares a stream: code tables (built once), empty block. `level` is the level in effect.
void InitTrees(int level);

// Records a literal (distance 0, `lc` the byte) or a match (`distance` 1..32768, `lc` its
// length - 3). `block_bytes` is the input covered by the block so far. Returns true when
// the block should end now.
bool TallySymbol(unsigned distance, unsigned lc, std::int64_t block_bytes);

// Writes the recorded block. `block` points at its input bytes when they are still in the
// window (else nullptr), `stored_length` is their count. At the end of the stream the bits
// are padded to a byte boundary.
void FlushBlock(const std::uint8_t* block, std::int64_t stored_length, bool end_of_stream);

}  // namespace engine

// Member output through the engine's 16384-byte output buffer, with the CRC-32 of what was
// produced. The buffer doubles as the history of the reduce decoder: a byte sits at the
// position given by the running count modulo the buffer size.
#pragma once

#include <cstdint>

#include "engine/io.h"

namespace zip {

// Empties the buffer and restarts the CRC-32.
void StartMemberOutput();

// Writes what the buffer holds (never enciphered: these are a member's own bytes).
void FlushMemberOutput();

// Bytes produced for the member so far.
inline std::uint64_t MemberBytesProduced() {
  return engine::io.bytes_written + engine::io.output_count;
}

inline void PutMemberByte(std::uint8_t byte) {
  engine::io.output[engine::io.output_count++] = byte;
  if (engine::io.output_count == engine::kOutputBufferSize) FlushMemberOutput();
}

// The byte `distance` positions back in the member's output; 0 before its start.
inline std::uint8_t HistoryByte(std::uint32_t distance) {
  const std::uint64_t produced = MemberBytesProduced();
  if (distance == 0 || distance > produced) return 0;
  return engine::io.output[(produced - distance) % engine::kOutputBufferSize];
}

// The CRC-32 of everything produced and flushed.
std::uint32_t MemberCrc();

}  // namespace zip

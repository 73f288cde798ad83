// Member output through the engine's 16384-byte output buffer, with the CRC-32 of what was
// produced. The buffer doubles as the history of the reduce decoder: a byte sits at the
// position given by the running count modulo the buffer size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/io.h"

namespace zip {

// The engine's buffers and files for the archive being read: the input is the archive, the
// output the member being extracted. Its events, options and abort state come from the
// caller (explorer), which is also told the archive's path and each member's target, so that
// its reports can name them and a target that a failure abandons can be removed.
struct ZipEngine {
  ZipEngine();
  engine::IoContext io;
  engine::FileSource input;
  engine::FileSink output;
  std::function<void(const std::string& path)> archive_named;
  std::function<void(const std::string& path)> target_named;
};

extern ZipEngine zip_engine;

// Empties the buffer and restarts the CRC-32.
void StartMemberOutput();

// Writes what the buffer holds (never enciphered: these are a member's own bytes).
void FlushMemberOutput();

// Bytes produced for the member so far.
inline std::uint64_t MemberBytesProduced() {
  return zip_engine.io.bytes_written + zip_engine.io.output_count;
}

inline void PutMemberByte(std::uint8_t byte) {
  zip_engine.io.output[zip_engine.io.output_count++] = byte;
  if (zip_engine.io.output_count == engine::kOutputBufferSize) FlushMemberOutput();
}

// The byte `distance` positions back in the member's output; 0 before its start.
inline std::uint8_t HistoryByte(std::uint32_t distance) {
  const std::uint64_t produced = MemberBytesProduced();
  if (distance == 0 || distance > produced) return 0;
  return zip_engine.io.output[(produced - distance) % engine::kOutputBufferSize];
}

// The CRC-32 of everything produced and flushed.
std::uint32_t MemberCrc();

}  // namespace zip

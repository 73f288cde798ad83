// Member output through the engine's 16384-byte output buffer, with the CRC-32 of what was
// produced. The buffer doubles as the history of the reduce decoder: a byte sits at the
// position given by the running count modulo the buffer size.
#pragma once

#include <cstdint>

#include "archives/common/archive_input.h"
#include "engine/io.h"

namespace zip {

// The engine reads the member's data from the archive's input.
class ArchiveSource final : public engine::Source {
 public:
  explicit ArchiveSource(archives::ArchiveInput& input) : input_(input) {}
  long Read(std::uint8_t* to, std::size_t max) override { return input_.Read(to, max); }

 private:
  archives::ArchiveInput& input_;
};

// The engine's buffers for one operation: the input is the archive, the output the member
// being extracted. The caller's events connect its reports, abort state and progress.
struct ZipEngine {
  explicit ZipEngine(archives::ArchiveInput& archive);
  ZipEngine(const ZipEngine&) = delete;
  ZipEngine& operator=(const ZipEngine&) = delete;
  engine::IoContext io;
  ArchiveSource input;
  engine::FileSink output;
};

// Empties the buffer and restarts the CRC-32.
void StartMemberOutput(engine::IoContext& io);

// Writes what the buffer holds (never enciphered: these are a member's own bytes).
void FlushMemberOutput(engine::IoContext& io);

// Bytes produced for the member so far.
inline std::uint64_t MemberBytesProduced(const engine::IoContext& io) {
  return io.bytes_written + io.output_count;
}

inline void PutMemberByte(engine::IoContext& io, std::uint8_t byte) {
  io.output[io.output_count++] = byte;
  if (io.output_count == engine::kOutputBufferSize) FlushMemberOutput(io);
}

// The byte `distance` positions back in the member's output; 0 before its start.
inline std::uint8_t HistoryByte(const engine::IoContext& io, std::uint32_t distance) {
  const std::uint64_t produced = MemberBytesProduced(io);
  if (distance == 0 || distance > produced) return 0;
  return io.output[(produced - distance) % engine::kOutputBufferSize];
}

// The CRC-32 of everything produced and flushed.
std::uint32_t MemberCrc(engine::IoContext& io);

}  // namespace zip

/*
 * Binds the engine's context to the archive input as its source and the output file as its sink,
 * and moves member bytes from the output buffer to the sink, folding each flushed block into the
 * CRC-32 before it is written.
 */
#include "archives/zip/zip_output.h"

namespace zip {

ZipEngine::ZipEngine(archives::ArchiveInput& archive) : input(archive) {
  io.source = &input;
  io.sink = &output;
}

void StartMemberOutput(engine::IoContext& io) {
  io.output_count = 0;
  io.bytes_written = 0;
  io.UpdateCrc(nullptr, 0);
}

void FlushMemberOutput(engine::IoContext& io) {
  const std::size_t count = io.output_count;
  if (count == 0) return;
  io.UpdateCrc(io.output.data(), count);
  io.WriteBuffer(io.output.data(), count);
  io.bytes_written += count;
  io.output_count = 0;
}

std::uint32_t MemberCrc(engine::IoContext& io) {
  return io.UpdateCrc(io.output.data(), 0);
}

}  // namespace zip

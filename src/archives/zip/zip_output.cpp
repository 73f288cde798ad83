#include "archives/zip/zip_output.h"

namespace zip {

void StartMemberOutput() {
  engine::io.output_count = 0;
  engine::io.bytes_written = 0;
  engine::UpdateCrc(nullptr, 0);
}

void FlushMemberOutput() {
  const std::size_t count = engine::io.output_count;
  if (count == 0) return;
  engine::UpdateCrc(engine::io.output.data(), count);
  engine::WriteBuffer(engine::io.output_fd, engine::io.output.data(), count);
  engine::io.bytes_written += count;
  engine::io.output_count = 0;
}

std::uint32_t MemberCrc() {
  return engine::UpdateCrc(engine::io.output.data(), 0);
}

}  // namespace zip

#include "archives/zip/zip_output.h"

namespace zip {

void StartMemberOutput() {
  zip_engine.io.output_count = 0;
  zip_engine.io.bytes_written = 0;
  zip_engine.io.UpdateCrc(nullptr, 0);
}

void FlushMemberOutput() {
  const std::size_t count = zip_engine.io.output_count;
  if (count == 0) return;
  zip_engine.io.UpdateCrc(zip_engine.io.output.data(), count);
  zip_engine.io.WriteBuffer(zip_engine.io.output.data(), count);
  zip_engine.io.bytes_written += count;
  zip_engine.io.output_count = 0;
}

std::uint32_t MemberCrc() {
  return zip_engine.io.UpdateCrc(zip_engine.io.output.data(), 0);
}

}  // namespace zip

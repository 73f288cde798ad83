#include "engine/bit_output.h"

namespace engine {

// Near the end of the buffer, byte by byte, so that it is written at the same points.
void BitOutput::EmitBitWordSlowly(std::uint32_t word) {
  if (io_.Stopped()) return;
  io_.PutShort(static_cast<std::uint16_t>(word));
  io_.PutShort(static_cast<std::uint16_t>(word >> 16));
}

void BitOutput::FlushBits() {
  if (!io_.Stopped()) {
    for (int bits = 0; bits < valid_; bits += 8)
      io_.PutByte(static_cast<std::uint8_t>(buffer_ >> bits));
  }
  buffer_ = 0;
  valid_ = 0;
}

void BitOutput::CopyStoredBlock(const std::uint8_t* bytes, std::size_t length) {
  FlushBits();
  if (io_.Stopped()) return;
  io_.PutShort(static_cast<std::uint16_t>(length));
  io_.PutShort(static_cast<std::uint16_t>(~length));
  io_.PutBytes(bytes, length);
}

}  // namespace engine

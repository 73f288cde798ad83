#include "engine/bit_output.h"

namespace engine {
namespace {

constexpr int kWordBits = 32;

}  // namespace

void BitOutput::EmitBitWord() {
  const auto word = static_cast<std::uint32_t>(buffer_);
  buffer_ >>= kWordBits;
  valid_ -= kWordBits;
  if (io_.Stopped()) return;
  if (io_.output_count + 4 < kOutputBufferSize) {
    std::uint8_t* out = &io_.output[io_.output_count];
    out[0] = static_cast<std::uint8_t>(word);
    out[1] = static_cast<std::uint8_t>(word >> 8);
    out[2] = static_cast<std::uint8_t>(word >> 16);
    out[3] = static_cast<std::uint8_t>(word >> 24);
    io_.output_count += 4;
    return;
  }
  // Byte by byte near the end of the buffer, so that it is written at the same points.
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

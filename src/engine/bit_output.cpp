#include "engine/bit_output.h"

#include <algorithm>
#include <cstring>

#include "engine/io.h"
#include "treatment/state.h"

namespace engine {

BitOutput bit_output;

namespace {

constexpr int kWordBits = 32;

bool Aborted() {
  return treatment::state.abort_state == treatment::kAbortError;
}

}  // namespace

void InitBitOutput() {
  bit_output = BitOutput{};
}

void EmitBitWord() {
  const auto word = static_cast<std::uint32_t>(bit_output.buffer);
  bit_output.buffer >>= kWordBits;
  bit_output.valid -= kWordBits;
  if (Aborted()) return;
  if (io.output_count + 4 < kOutputBufferSize) {
    std::uint8_t* out = &io.output[io.output_count];
    out[0] = static_cast<std::uint8_t>(word);
    out[1] = static_cast<std::uint8_t>(word >> 8);
    out[2] = static_cast<std::uint8_t>(word >> 16);
    out[3] = static_cast<std::uint8_t>(word >> 24);
    io.output_count += 4;
    return;
  }
  // Byte by byte near the end of the buffer, so that it is written at the same points.
  PutShort(static_cast<std::uint16_t>(word));
  PutShort(static_cast<std::uint16_t>(word >> 16));
}

unsigned ReverseBits(unsigned code, int length) {
  unsigned reversed = 0;
  for (int i = 0; i < length; ++i) {
    reversed = (reversed << 1) | (code & 1);
    code >>= 1;
  }
  return reversed;
}

void FlushBits() {
  if (!Aborted()) {
    for (int bits = 0; bits < bit_output.valid; bits += 8)
      PutByte(static_cast<std::uint8_t>(bit_output.buffer >> bits));
  }
  bit_output.buffer = 0;
  bit_output.valid = 0;
}

void CopyStoredBlock(const std::uint8_t* bytes, std::size_t length) {
  FlushBits();
  if (Aborted()) return;
  PutShort(static_cast<std::uint16_t>(length));
  PutShort(static_cast<std::uint16_t>(~length));
  // Whole slices of the output buffer; a failed write stops the copy at the next slice.
  while (length > 0 && !Aborted()) {
    const std::size_t slice = std::min(length, kOutputBufferSize - io.output_count);
    std::memcpy(&io.output[io.output_count], bytes, slice);
    io.output_count += slice;
    bytes += slice;
    length -= slice;
    if (io.output_count == kOutputBufferSize) FlushOutput();
  }
}

}  // namespace engine

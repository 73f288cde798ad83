#include "engine/bit_output.h"

#include <algorithm>
#include <cstring>

#include "engine/io.h"
#include "treatment/state.h"

namespace engine {

BitOutput bit_output;

namespace {

constexpr int kBufferBits = 16;

bool Aborted() {
  return treatment::state.abort_state == treatment::kAbortError;
}

}  // namespace

void InitBitOutput() {
  bit_output = BitOutput{};
}

void SendBits(unsigned value, int length) {
  if (Aborted()) return;
  bit_output.buffer |= value << bit_output.valid;
  bit_output.valid += length;
  if (bit_output.valid >= kBufferBits) {
    PutShort(static_cast<std::uint16_t>(bit_output.buffer));
    bit_output.buffer >>= kBufferBits;
    bit_output.valid -= kBufferBits;
  }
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
    if (bit_output.valid > 8) {
      PutShort(static_cast<std::uint16_t>(bit_output.buffer));
    } else if (bit_output.valid > 0) {
      PutByte(static_cast<std::uint8_t>(bit_output.buffer));
    }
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

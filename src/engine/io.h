// The engine's buffered input and output: one input buffer, one output buffer and the
// sliding window, so that counting, CRC-32, progress, the cipher, the end-of-input policy
// and the reaction to a full disk happen in one place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr std::size_t kInputBufferSize = 32768;
inline constexpr std::size_t kOutputBufferSize = 16384;
inline constexpr std::size_t kWindowSize = 65536;       // compression uses all of it
inline constexpr std::size_t kWindowFlushSize = 32768;  // decoders flush every 32768 bytes
// Room behind the window for inflate's match copies, which may write a few bytes past a
// match's end (see inflate.cpp).
inline constexpr std::size_t kWindowSlack = 320;
inline constexpr std::uint64_t kDefaultReadAllowance = 20000000;

struct Io {
  std::array<std::uint8_t, kInputBufferSize> input{};
  std::size_t input_count = 0;     // bytes valid in `input`
  std::size_t input_position = 0;  // next byte to hand out
  std::array<std::uint8_t, kOutputBufferSize> output{};
  std::size_t output_count = 0;
  std::array<std::uint8_t, kWindowSize + kWindowSlack> window{};

  int input_fd = -1;
  int output_fd = -1;
  std::uint64_t bytes_read = 0;
  std::uint64_t bytes_written = 0;
  std::uint64_t input_size = 0;        // for the progress percentage
  std::uint64_t read_allowance = kDefaultReadAllowance;
  bool allowance_reset = true;         // ordinary treatments; the ZIP reader turns it off
  bool end_of_input_accepted = false;  // the ZIP reader turns it on
  bool disk_full = false;
  std::uint32_t crc_register = 0xFFFFFFFFu;  // running CRC-32, kept inverted
};

extern Io io;

// Everything back to its start: buffers empty, counters zero, no files, switches as for an
// ordinary treatment.
void ResetIo();

// Output count, input position, input count, bytes read and bytes written back to 0.
void ResetCounters();

// Refills the input buffer. Returns the first byte, or -1 at the end of the input when the
// caller (or the switch) accepts it. Otherwise an early end abandons the output, sets
// abort_state to 1 and returns 1. A read error always fails the file: the input is never
// taken as ending early.
int FillInput(bool accept_end);

// A failed read of the input: reported once per file ("Brivana error" box, output
// abandoned), and abort_state becomes 1.
void ReadErrorReport();

// The next input byte, or what FillInput gives.
inline int NextInputByte(bool accept_end = false) {
  if (io.input_position < io.input_count) return io.input[io.input_position++];
  return FillInput(accept_end);
}

void FlushOutput();
inline void PutByte(std::uint8_t byte) {
  io.output[io.output_count++] = byte;
  if (io.output_count == kOutputBufferSize) FlushOutput();
}
inline void PutShort(std::uint16_t value) {
  PutByte(static_cast<std::uint8_t>(value & 0xFF));
  PutByte(static_cast<std::uint8_t>(value >> 8));
}

// Writes the first `count` bytes of the window (CRC-32 updated over them).
void FlushWindow(std::size_t count);
// The same for the `count` bytes from `start`.
void FlushWindowRange(std::size_t start, std::size_t count);

// Writes to the output file with the disk-full handling.
void WriteBuffer(int fd, const std::uint8_t* bytes, std::size_t count);

// CRC-32 register: bytes == nullptr resets it and returns 0; count 0 returns the current CRC.
std::uint32_t UpdateCrc(const std::uint8_t* bytes, std::size_t count);

// A box "Brivana error" with the input path followed by `text`, then the output abandoned.
void ErrorReport(std::string_view text);

// The "Brivana error IV - Disk full" report, also used when closing the output fails.
void ChangeDiskReport();

}  // namespace engine

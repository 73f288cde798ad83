/*
 * Sends a member's decoded bytes to its target descriptor while keeping a CRC-32 over them.
 * BeginMemberOutput resets the descriptor, the text and bit-7 flags, the failure flag and the CRC,
 * and then WriteMemberBytes runs once per chunk. Text members pass through WriteText, which clears
 * bit 7 when asked and, on Windows, turns each line feed into CR LF through a fixed staging buffer
 * before WriteAll loops over short writes.
 */
#include "archives/arj/arj_output.h"

#include <array>

#include "archives/arj/arj_archive.h"
#include "engine/crc32.h"
#include "platform/files.h"

namespace arj {
namespace {

#ifdef _WIN32
constexpr bool kTextLinesEndInCrLf = true;
#else
constexpr bool kTextLinesEndInCrLf = false;
#endif

bool WriteAll(const ArjState& state, const std::uint8_t* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const long wrote = files::Write(state.output_fd, bytes + done, count - done);
    // A write that returns 0 or less ends the loop as a failure. Without this check, a write that
    // keeps returning 0 would loop forever.
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Each line feed becomes CR LF where text files are written that way; bit 7 is cleared for
// archives made on other systems.
bool WriteText(const ArjState& state, const std::uint8_t* bytes, std::size_t count) {
  std::array<std::uint8_t, 2 * 1024> converted{};
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The buffer is flushed while two slots remain, because one input byte may become two output
    // bytes (CR LF).
    if (used + 2 > converted.size()) {
      if (!WriteAll(state, converted.data(), used)) return false;
      used = 0;
    }
    std::uint8_t byte = bytes[i];
    if (state.output_clear_bit7) byte &= 0x7F;
    if (kTextLinesEndInCrLf && byte == '\n') converted[used++] = '\r';
    converted[used++] = byte;
  }
  return WriteAll(state, converted.data(), used);
}

}  // namespace

void BeginMemberOutput(ArjState& state, int fd, bool text, bool clear_bit7) {
  state.output_fd = fd;
  state.output_text = text;
  state.output_clear_bit7 = clear_bit7;
  state.write_failed = false;
  state.output_crc = 0;
}

void WriteMemberBytes(ArjState& state, const std::uint8_t* bytes, std::size_t count) {
  // The CRC covers the bytes as decoded, before any text conversion, and is updated even after a
  // failed write. This way the member's CRC check still sees every byte.
  state.output_crc = engine::Crc32(state.output_crc, bytes, count);
  // Once a write has failed, no further writes are attempted, so the failure is reported only once
  // per member.
  if (state.write_failed || count == 0) return;
  const bool written =
      state.output_text ? WriteText(state, bytes, count) : WriteAll(state, bytes, count);
  if (!written) {
    state.write_failed = true;
    ReportArj(state, {.code = archives::ProblemCode::kArjCannotWrite, .member = state.header.name});
  }
}

}  // namespace arj

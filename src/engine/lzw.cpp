// The LZW (".Z") decoder: codes of 9 up to 16 bits, least significant bit first, read in
// groups of eight codes; a width change or a clear code skips the rest of the group.
#include <array>
#include <cstdint>

#include "engine/legacy.h"

namespace engine {
namespace {

constexpr int kInitialWidth = 9;
constexpr int kMaxWidth = 16;
constexpr std::size_t kTableSize = std::size_t{1} << kMaxWidth;
constexpr unsigned kLiteralCodes = 256;
constexpr unsigned kClearCode = 256;
constexpr unsigned kWidthMask = 0x1F;
constexpr unsigned kReservedFlags = 0x60;
constexpr unsigned kBlockModeFlag = 0x80;
}  // namespace

struct LzwDecoder::State {
  explicit State(IoContext& context) : io(context) {}

  IoContext& io;
  // Entry c (257 and up) is the string of `prefix[c]` followed by `suffix[c]`; every entry's
  // prefix is an older code, so expanding a string always ends at a literal.
  std::array<std::uint16_t, kTableSize> prefix{};
  std::array<std::uint8_t, kTableSize> suffix{};
  std::array<std::uint8_t, kTableSize> stack{};  // one string, last byte first
  std::uint32_t bit_buffer = 0;
  int bit_count = 0;
  std::uint64_t bits_in_run = 0;  // bits taken since the width last changed

  void Reset();
  bool ReadCode(int width, unsigned& code);
  void SkipRestOfGroup(int width);
  void WriteHeldOutput();
  Status Corrupt();
  void PutStack(std::size_t depth);
  Status Run();
};

void LzwDecoder::State::Reset() {
  prefix.fill(0);
  suffix.fill(0);
  stack.fill(0);
  bit_buffer = 0;
  bit_count = 0;
  bits_in_run = 0;
  for (unsigned c = 0; c < kLiteralCodes; ++c) suffix[c] = static_cast<std::uint8_t>(c);
}

// The next code, or false at the end of the input (fewer than `width` bits left).
bool LzwDecoder::State::ReadCode(int width, unsigned& code) {
  while (bit_count < width) {
    const int byte = io.NextInputByte(true);
    if (byte < 0) return false;
    bit_buffer |= static_cast<std::uint32_t>(byte) << bit_count;
    bit_count += 8;
  }
  code = bit_buffer & ((1u << width) - 1);
  bit_buffer >>= width;
  bit_count -= width;
  bits_in_run += static_cast<unsigned>(width);
  return true;
}

// Skips to the end of the current group of eight codes of `width` bits.
void LzwDecoder::State::SkipRestOfGroup(int width) {
  const std::uint64_t group_bits = static_cast<std::uint64_t>(width) * 8;
  std::uint64_t skip = (group_bits - bits_in_run % group_bits) % group_bits;
  bits_in_run = 0;
  while (skip > 0) {
    if (bit_count == 0) {
      const int byte = io.NextInputByte(true);
      if (byte < 0) return;
      bit_buffer = static_cast<std::uint32_t>(byte);
      bit_count = 8;
    }
    const int n = skip < static_cast<std::uint64_t>(bit_count) ? static_cast<int>(skip) : bit_count;
    bit_buffer >>= n;
    bit_count -= n;
    skip -= static_cast<std::uint64_t>(n);
  }
}

void LzwDecoder::State::WriteHeldOutput() {
  if (io.Stopped() || io.output_count == 0) return;
  io.WriteBuffer(io.output.data(), io.output_count);
  io.bytes_written += io.output_count;
  io.output_count = 0;
}

// What is restored so far is written, then the file ends as corrupt.
Status LzwDecoder::State::Corrupt() {
  WriteHeldOutput();
  io.Report(Status::kCorruptInput);
  io.Stop();
  return Status::kCorruptInput;
}

void LzwDecoder::State::PutStack(std::size_t depth) {
  while (depth > 0) {
    io.output[io.output_count++] = stack[--depth];
    if (io.output_count == kOutputBufferSize) WriteHeldOutput();
  }
}

Status LzwDecoder::State::Run() {
  const int flags = io.NextInputByte();
  if (io.Stopped()) return Status::kStopped;
  if ((flags & kReservedFlags) != 0) io.Report(Status::kUnknownFlags);
  const int max_width = static_cast<int>(flags & kWidthMask);
  if (max_width > kMaxWidth) {
    io.Stop();
    return Status::kBadWidth;
  }
  const bool block_mode = (flags & kBlockModeFlag) != 0;
  const unsigned table_limit = 1u << max_width;

  Reset();
  int width = kInitialWidth;
  unsigned max_code = (1u << kInitialWidth) - 1;
  unsigned free_code = block_mode ? kClearCode + 1 : kLiteralCodes;
  bool have_previous = false;
  unsigned previous = 0;
  std::uint8_t first_byte = 0;
  unsigned code = 0;
  for (;;) {
    if (free_code > max_code) {
      // One bit more each time the table passes the largest code of the width; at the
      // maximum width that is the table's end. A full 9-bit table still moves on to 10
      // bits, as the writers of the format do.
      SkipRestOfGroup(width);
      ++width;
      max_code = width == max_width ? table_limit : (1u << width) - 1;
    }
    if (!ReadCode(width, code)) break;
    if (block_mode && code == kClearCode) {
      SkipRestOfGroup(width);
      width = kInitialWidth;
      max_code = (1u << kInitialWidth) - 1;
      free_code = kClearCode;  // the code after a clear fills this unused entry
      continue;
    }
    if (!have_previous) {
      if (code >= kLiteralCodes) return Corrupt();
      have_previous = true;
      previous = code;
      first_byte = static_cast<std::uint8_t>(code);
      stack[0] = first_byte;
      PutStack(1);
      continue;
    }
    const unsigned incoming = code;
    std::size_t depth = 0;
    if (code >= free_code) {
      // Only the entry about to be made may be named before it exists; anything further
      // would refer to itself or to entries that never were.
      if (code > free_code || free_code >= table_limit) return Corrupt();
      stack[depth++] = first_byte;
      code = previous;
    }
    while (code >= kLiteralCodes) {
      stack[depth++] = suffix[code];
      code = prefix[code];
    }
    first_byte = static_cast<std::uint8_t>(code);
    stack[depth++] = first_byte;
    PutStack(depth);
    if (io.Stopped()) return Status::kStopped;
    if (free_code < table_limit) {
      prefix[free_code] = static_cast<std::uint16_t>(previous);
      suffix[free_code] = first_byte;
      ++free_code;
    }
    previous = incoming;
  }
  WriteHeldOutput();
  return io.Stopped() ? Status::kStopped : Status::kDone;
}

LzwDecoder::LzwDecoder(IoContext& io) : state_(std::make_unique<State>(io)) {}
LzwDecoder::~LzwDecoder() = default;

Status LzwDecoder::Run() {
  return state_->Run();
}

}  // namespace engine

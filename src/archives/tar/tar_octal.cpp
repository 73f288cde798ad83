/*
 * Reads and writes tar's numeric header fields and the header checksum. A number is written as
 * space-padded octal when it fits, otherwise as big-endian base-256 behind a 0x80 marker byte.
 * Reading accepts both forms. A width of kWideWidth stands for a 12-byte field.
 */
#include <cstring>

#include "archives/tar/tar_header.h"

namespace tar {
namespace {

bool IsWhite(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr std::uint8_t kBase256Marker = 0x80;

// Bytes of the field itself: a width-13 parse covers a 12-byte field.
int FieldBytes(int width) { return width == kWideWidth ? 12 : width; }

std::int64_t FromBase256(int width, const std::uint8_t* field) {
  // Only a first byte of exactly 0x80 is read. The check before each shift returns -1 once another
  // byte would reach 2^63, so 11 value bytes fit only while their leading ones are zero.
  if (field[0] != kBase256Marker) return -1;  // negative values are of no use here
  std::uint64_t value = 0;
  for (int i = 1; i < FieldBytes(width); ++i) {
    if (value >> 55 != 0) return -1;
    value = (value << 8) | field[i];
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace

void ToOctalField(std::uint64_t value, int width, std::uint8_t* field) {
  const int digits = width - 2;
  if (digits < 1) return;
  // digits octal places hold values below 8^digits: kWideWidth, 13, gives 11 digits, up to
  // 8,589,934,591, and larger values go to base-256. From 22 digits the shift would be 66 bits or
  // more, while every 64-bit value fits in 22 octal digits.
  if (digits < 22 && value >> (3 * digits) != 0) {
    const int bytes = FieldBytes(width);
    std::memset(field, 0, static_cast<std::size_t>(bytes));
    field[0] = kBase256Marker;
    for (int i = bytes - 1; i > 0 && value != 0; --i) {
      field[i] = static_cast<std::uint8_t>(value & 0xFF);
      value >>= 8;
    }
    return;
  }
  // Digits are right-aligned before a space at width - 2, and places to their left are padded with
  // spaces; value 8 at width 8 gives "    10 " and leaves the last byte as it was.
  field[width - 2] = ' ';
  int pos = width - 3;
  do {
    field[pos] = static_cast<std::uint8_t>('0' + (value & 7));
    value >>= 3;
    --pos;
  } while (value != 0 && pos >= 0);
  for (; pos >= 0; --pos) field[pos] = ' ';
}

std::int64_t FromOctalField(int width, const std::uint8_t* field) {
  if ((field[0] & kBase256Marker) != 0) return FromBase256(width, field);
  int i = 0;
  while (i < width && IsWhite(field[i])) ++i;
  // A field of only whitespace counts as unreadable.
  if (i == width) return -1;
  std::int64_t value = 0;
  while (i < width && field[i] >= '0' && field[i] <= '7') {
    value = (value << 3) | (field[i] - '0');
    ++i;
  }
  // The digits must end at the field's width, at a NUL or at whitespace; any other byte makes the
  // field unreadable.
  if (i < width && field[i] != 0 && !IsWhite(field[i])) return -1;
  return value;
}

// The checksum's own bytes are left out of both sums; the signed sum reads bytes of 0x80 and above
// as negative, as some writers summed them.
void HeaderSums(const std::uint8_t* header, std::int64_t& unsigned_sum, std::int64_t& signed_sum) {
  unsigned_sum = 0;
  signed_sum = 0;
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    if (i >= kChecksumOffset && i < kChecksumOffset + kChecksumWidth) continue;
    unsigned_sum += header[i];
    signed_sum += static_cast<signed char>(header[i]);
  }
}

void WriteChecksum(std::uint8_t* header) {
  // The field is filled with spaces before summing, so the sum counts it as spaces.
  std::memset(header + kChecksumOffset, ' ', kChecksumWidth);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kBlockSize; ++i) sum += header[i];
  ToOctalField(sum, kSmallWidth, header + kChecksumOffset);
  header[kChecksumOffset + 6] = 0;
}

}  // namespace tar

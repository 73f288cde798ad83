/*
 * Tests the numeric header field helpers. ToOctalField writes right-aligned octal digits and a
 * space into all but a field's last byte, switching to a base-256 form above eleven octal digits.
 * FromOctalField reads either form back, skipping leading white space and stopping at a space or
 * NUL. WriteChecksum stores the header sum at offset 148, and HeaderSums gives the sum that check
 * compares against.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "archives/tar/tar_header.h"

namespace {

// Turns the first `count` bytes into a string, so the untouched '#' filler is part of what is
// compared.
std::string Field(const std::array<std::uint8_t, 16>& bytes, std::size_t count) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), count);
}

TEST(TarOctalField, WritesDigitsRightAlignedWithSpaceAndKeepsLastByte) {
  struct Case {
    std::uint64_t value;
    int width;
    // Digits and leading spaces fill width - 2 bytes, then one space. For width 8, "     0" is six
    // bytes.
    const char* expected;  // `width` bytes, the last one is the untouched '#'
  };
  const Case cases[] = {
      {0, 8, "     0 #"},
      {0100644, 8, "100644 #"},
      {5, 13, "          5 #"},
      {1078495620, 13, "10022104604 #"},
      {0777777, 8, "777777 #"},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 16> field;
    field.fill('#');
    tar::ToOctalField(c.value, c.width, field.data());
    EXPECT_EQ(Field(field, static_cast<std::size_t>(c.width)), c.expected) << c.value;
  }
}

TEST(TarOctalField, ReadsTheTable) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view bytes;
    int width;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"0000000012 "sv, 13, 10},     // size with a trailing space
      {"0000000012\0"sv, 13, 10},    // ... or a NUL
      {"    644 \0"sv, 8, 0644},
      {"\t\n 17\0"sv, 8, 017},
      {"        "sv, 8, -1},         // nothing but white space
      {"12x4567\0"sv, 8, -1},        // a stray character
      {"\0\0\0\0\0\0\0\0"sv, 8, 0},  // no digits at all
      {"77777777777 "sv, 13, 077777777777},
  };
  for (const Case& c : cases) {
    // The array is zero-filled, so bytes past each string_view read as NUL. The 12-byte size cases
    // end there within their 13-byte width.
    std::array<std::uint8_t, 16> field{};
    std::memcpy(field.data(), c.bytes.data(), c.bytes.size());
    EXPECT_EQ(tar::FromOctalField(c.width, field.data()), c.expected) << c.bytes;
  }
}

// Sizes above what eleven octal digits hold (8 GiB) use the base-256 form in both directions.
TEST(TarOctalField, SixtyFourBitSizesRoundTrip) {
  // (8 << 30) - 1 is 077777777777, the largest eleven-digit value. The values on either side check
  // that the octal form holds to there and base-256 takes over from 8 GiB.
  for (std::uint64_t value : {5ull << 30, (8ull << 30) - 1, 9ull << 30, 1ull << 40}) {
    std::array<std::uint8_t, 16> field{};
    field.fill('#');
    tar::ToOctalField(value, tar::kWideWidth, field.data());
    EXPECT_EQ(tar::FromOctalField(tar::kWideWidth, field.data()),
              static_cast<std::int64_t>(value));
    // A leading 0x80 byte marks the base-256 form, and it appears exactly for values of 8 GiB and
    // up.
    EXPECT_EQ(field[0] == 0x80, value >= (8ull << 30)) << value;
  }
}

TEST(TarChecksum, StoresSixDigitsNulAndSpace) {
  // The header is zero-filled, so 'a' and the checksum field are the only bytes that count.
  std::array<std::uint8_t, 512> header{};
  std::memcpy(header.data(), "a", 1);
  tar::WriteChecksum(header.data());
  // 'a' (97) + eight spaces (256) = 353 = octal 541.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.data() + 148), 8),
            std::string("   541\0 ", 8));
  std::int64_t unsigned_sum = 0;
  std::int64_t signed_sum = 0;
  // The plain sum comes back as 97, without the checksum field's bytes. The stored 353 equals it
  // plus the eight spaces (8 × 32 = 256) the field is counted as.
  tar::HeaderSums(header.data(), unsigned_sum, signed_sum);
  EXPECT_EQ(unsigned_sum, 97);
  EXPECT_EQ(tar::FromOctalField(8, header.data() + 148), unsigned_sum + 256);
}

}  // namespace

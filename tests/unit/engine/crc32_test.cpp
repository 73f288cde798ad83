// CRC-32 folds 16 bytes at a time with a carry-less multiply (where the CPU has it) or
// eight at a time with tables, and finishes byte by byte: every length and every split
// point must give what the plain bit-at-a-time definition gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/crc32.h"
#include "test_files.h"

namespace {

std::uint32_t BitwiseCrc32(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const unsigned char byte : bytes) {
    c ^= byte;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

TEST(Crc32, EveryLengthMatchesTheBitwiseDefinition) {
  const std::string bytes = testing_support::RandomBytes(300, 7);
  for (std::size_t n = 0; n <= bytes.size(); ++n)
    EXPECT_EQ(engine::Crc32(0, bytes.data(), n), BitwiseCrc32(bytes.substr(0, n))) << n;
}

TEST(Crc32, ContinuesAcrossAnySplit) {
  const std::string bytes = testing_support::RandomBytes(200, 8);
  const std::uint32_t whole = BitwiseCrc32(bytes);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    const std::uint32_t first = engine::Crc32(0, bytes.data(), cut);
    EXPECT_EQ(engine::Crc32(first, bytes.data() + cut, bytes.size() - cut), whole) << cut;
  }
}

TEST(Crc32, CombinesPiecesCheckedApart) {
  const std::string bytes = testing_support::RandomBytes(200, 9);
  const std::uint32_t whole = BitwiseCrc32(bytes);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    const std::uint32_t first = engine::Crc32(0, bytes.data(), cut);
    const std::uint32_t second = engine::Crc32(0, bytes.data() + cut, bytes.size() - cut);
    EXPECT_EQ(engine::Crc32Combine(first, second, bytes.size() - cut), whole) << cut;
  }
  // A long second piece: the length's high bits count too.
  const std::string zeros(3u << 20, '\0');
  const std::uint32_t head = engine::Crc32(0, bytes.data(), bytes.size());
  EXPECT_EQ(engine::Crc32Combine(head, engine::Crc32(0, zeros.data(), zeros.size()), zeros.size()),
            engine::Crc32(head, zeros.data(), zeros.size()));
}

}  // namespace

// Guards the compressor's output against changes made for speed: every level on every input
// must give the very stream (size and CRC-32) the compressor gave when this table was made.
// The streams were checked equal to the peer's own at the time (round_trip_test).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compress_file.h"
#include "engine/crc32.h"
#include "inputs.h"
#include "test_files.h"

namespace {

struct Expected {
  const char* input;
  int level;
  std::size_t size;
  std::uint32_t crc;
};

constexpr Expected kExpected[] = {
#include "unchanged_output_table.inc"
};

const deflate_test::Input* FindInput(const std::string& name) {
  for (const auto& input : deflate_test::CompressionInputs())
    if (input.name == name) return &input;
  return nullptr;
}

TEST(UnchangedOutput, EveryLevelOnEveryInputGivesTheRecordedStream) {
  testing_support::TempDir dir;
  for (const Expected& e : kExpected) {
    const deflate_test::Input* input = FindInput(e.input);
    ASSERT_NE(input, nullptr) << e.input;
    const auto c = deflate_test::CompressBytes(dir.path(), input->bytes, e.level);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.stream.size(), e.size) << e.input << " level " << e.level;
    EXPECT_EQ(engine::Crc32(0, c.stream.data(), c.stream.size()), e.crc)
        << e.input << " level " << e.level;
  }
}

}  // namespace

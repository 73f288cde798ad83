// What the compressor chooses: levels and extra flags, block types and sizes, the match
// rules at the edges of the window and of the lazy search.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compress_file.h"
#include "engine/deflate.h"
#include "engine/io.h"
#include "inputs.h"
#include "platform/files.h"
#include "stream_reader.h"
#include "test_files.h"
#include "engine_treatment.h"

namespace {

using deflate_test::CompressBytes;
using deflate_test::DecodedStream;
using deflate_test::ReadStream;
using testing_support::RandomBytes;
using testing_support::TempDir;
using testing_support::TextBytes;

// Each call uses its own directory. The checks are EXPECTs, so a bad stream is reported while the
// caller still inspects what was decoded.
DecodedStream CompressAndRead(const std::string& bytes, int level) {
  TempDir dir;
  const auto c = CompressBytes(dir.path(), bytes, level);
  EXPECT_EQ(c.result, 0);
  auto decoded = ReadStream(c.stream);
  EXPECT_EQ(decoded.error, "");
  EXPECT_TRUE(decoded.bytes == bytes);
  return decoded;
}

struct LevelCase {
  int level;
  std::uint8_t extra_flags;  // starting from 0
};

class LevelFlags : public testing::TestWithParam<LevelCase> {};

// Levels 1 and 9 report extra flags 4 and 2. Every other level, including the out-of-range ones,
// reports 0.
TEST_P(LevelFlags, ExtraFlagsMarkTheFastestAndTheBestLevel) {
  TempDir dir;
  const auto c = CompressBytes(dir.path(), TextBytes(5000), GetParam().level);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.extra_flags, GetParam().extra_flags);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFlags,
                         testing::Values(LevelCase{1, 4}, LevelCase{2, 0}, LevelCase{3, 0},
                                         LevelCase{4, 0}, LevelCase{5, 0}, LevelCase{6, 0},
                                         LevelCase{7, 0}, LevelCase{8, 0}, LevelCase{9, 2},
                                         LevelCase{0, 0}, LevelCase{10, 0}, LevelCase{-1, 0}));

// Levels outside 1 to 9 must give exactly the level 6 stream.
TEST(DeflateLevels, OutOfRangeLevelsCompressExactlyAsLevelSix) {
  TempDir dir;
  const std::string data = TextBytes(120000) + deflate_test::BinaryBytes(40000);
  const std::string six = CompressBytes(dir.path(), data, 6).stream;
  for (int level : {0, 10, -5, 99}) {
    const auto c = CompressBytes(dir.path(), data, level);
    EXPECT_TRUE(c.stream == six) << "level " << level;
  }
  // And the levels do differ from each other, so the comparison means something.
  EXPECT_NE(CompressBytes(dir.path(), data, 5).stream, six);
  EXPECT_NE(CompressBytes(dir.path(), data, 7).stream, six);
}

// Starting the byte at 0x40 rather than 0 shows that these levels leave it untouched, not merely
// set it to 0.
TEST(DeflateLevels, OtherLevelsLeaveTheExtraFlagsByteAlone) {
  TempDir dir;
  const std::string input = dir.File("in");
  testing_support::WriteFile(input, "abcabc");
  for (int level : {2, 5, 8, 0}) {
    deflate_test::ResetForCompression(input, dir.File("out"));
    testing_support::EngineTreatment().input.fd = files::OpenRead(input);
    std::uint8_t extra_flags = 0x40;
    deflate_test::DeflateInit(level, extra_flags);
    // Only DeflateInit runs here, so the input is closed and its descriptor reset by hand.
    files::Close(testing_support::EngineTreatment().input.fd);
    testing_support::EngineTreatment().input.fd = -1;
    EXPECT_EQ(extra_flags, 0x40) << "level " << level;
  }
}

TEST(DeflateBlocks, EmptyInputIsOneFixedBlockWithOnlyTheEndCode) {
  TempDir dir;
  const auto c = CompressBytes(dir.path(), "", 6);
  // The whole stream is compared byte for byte. The reader then shows one block whose only code is
  // the end code, which is not counted in symbols.
  EXPECT_EQ(c.stream, std::string("\x03\x00", 2));
  const auto decoded = ReadStream(c.stream);
  ASSERT_EQ(decoded.blocks.size(), 1u);
  EXPECT_EQ(decoded.blocks[0].symbols, 0u);
}

TEST(DeflateBlocks, OneByteIsOneLiteralAndTheEndCode) {
  for (int level : {1, 6, 9}) {
    const auto decoded = CompressAndRead("A", level);
    ASSERT_EQ(decoded.blocks.size(), 1u);
    EXPECT_EQ(decoded.blocks[0].type, deflate_test::kFixed);
    EXPECT_TRUE(decoded.blocks[0].last);
    EXPECT_EQ(decoded.blocks[0].symbols, 1u);
  }
}

TEST(DeflateBlocks, IncompressibleInputGoesIntoStoredBlocks) {
  const std::string data = RandomBytes(150000, 5);
  for (int level : {1, 4, 9}) {
    const auto decoded = CompressAndRead(data, level);
    std::size_t stored = 0;
    for (const auto& block : decoded.blocks) {
      EXPECT_EQ(block.type, deflate_test::kStored);
      // All stored lengths together must cover the input exactly.
      stored += block.stored_length;  // the reader checked each LEN against its complement
    }
    EXPECT_EQ(stored, data.size());
    EXPECT_GE(decoded.blocks.size(), 4u);
  }
}

TEST(DeflateBlocks, ABlockEndsWhenItHolds32767Symbols) {
  const std::string data = TextBytes(600000, 4);
  for (int level = 1; level <= 9; ++level) {
    const auto decoded = CompressAndRead(data, level);
    ASSERT_GE(decoded.blocks.size(), 2u);
    // The last block is excluded, since it holds whatever symbols remain.
    for (std::size_t b = 0; b + 1 < decoded.blocks.size(); ++b) {
      // Levels 1 and 2 never end a block early; the others may, when it compresses well.
      if (level <= 2) {
        EXPECT_EQ(decoded.blocks[b].symbols, 32767u) << "level " << level << " block " << b;
      } else {
        EXPECT_LE(decoded.blocks[b].symbols, 32767u) << "level " << level << " block " << b;
      }
    }
  }
}

TEST(DeflateBlocks, ASingleDistanceStillGetsACodeOfTwo) {
  // A run of one byte: one literal, then matches at distance 1 only.
  const auto decoded = CompressAndRead(std::string(50000, 'x'), 6);
  ASSERT_EQ(decoded.blocks.size(), 1u);
  ASSERT_EQ(decoded.blocks[0].type, deflate_test::kDynamic);
  // Only distance 1 is used, yet the distance code must have two codes with a length. The reader
  // would accept a single one.
  EXPECT_EQ(decoded.blocks[0].distance_codes, 2);
}

// "abc" at position 1 (position 0 ends every hash chain), filler in which no three bytes
// repeat, "abc" again `distance` bytes after the first, then a tail that matches nothing.
constexpr std::size_t kFirstTriple = 1;

// The loop stops when the size reaches 1 + distance, and the second push is guarded so odd
// distances come out exact. Distance 4096 gives 4097 bytes, putting the second "abc" at position
// 4097. Filler bytes are all 100 or above, so they never contain 'a', 'b' or 'c'.
std::string DistantTriple(unsigned distance) {
  std::string data = "Zabc";
  for (unsigned i = 0; data.size() < kFirstTriple + distance; ++i) {
    data.push_back(static_cast<char>(100 + (i / 150)));
    if (data.size() < kFirstTriple + distance) data.push_back(static_cast<char>(100 + (i % 150)));
  }
  return data + "abc" + "!#%&()*+";
}

struct FarMatchCase {
  int level;
  unsigned distance;
  bool match;
};

class FarMatch : public testing::TestWithParam<FarMatchCase> {};

// Levels 4, 6 and 9 must emit literals for a three-byte match 4097 back but keep it at 4096;
// levels 1 and 3 keep it at 4097.
TEST_P(FarMatch, LazyLevelsDropThreeByteMatchesBeyond4096) {
  const auto& param = GetParam();
  const auto decoded = CompressAndRead(DistantTriple(param.distance), param.level);
  const deflate_test::Token* at = nullptr;
  for (const auto& token : decoded.tokens)
    if (token.position == kFirstTriple + param.distance) at = &token;
  ASSERT_NE(at, nullptr);
  if (param.match) {
    EXPECT_EQ(at->length, 3);
    EXPECT_EQ(at->distance, param.distance);
  } else {
    EXPECT_EQ(at->length, 0);  // three literals instead
    // The tail after the triple must also come out as literals.
    EXPECT_EQ(decoded.tokens.back().length, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, FarMatch,
                         testing::Values(FarMatchCase{4, 4097, false}, FarMatchCase{6, 4097, false},
                                         FarMatchCase{9, 4097, false}, FarMatchCase{6, 4096, true},
                                         FarMatchCase{9, 4096, true}, FarMatchCase{1, 4097, true},
                                         FarMatchCase{3, 4097, true}));

// Random bytes repeated with period `period`, four times over: only matches `period` back.
std::string Periodic(std::size_t period) {
  // Seed 11 makes the unit the same on every run.
  const std::string unit = RandomBytes(period, 11);
  return unit + unit + unit + unit;
}

TEST(DeflateWindow, MatchesReachBack32506BytesAcrossSlidesAndNoFurther) {
  for (int level : {1, 6, 9}) {
    const auto reachable = CompressAndRead(Periodic(32506), level);
    EXPECT_EQ(reachable.max_distance, 32506u) << "level " << level;
    std::size_t matched = 0;
    for (const auto& token : reachable.tokens) matched += token.length;
    // 3 * 32506 * 95 / 100 is 92642 bytes, most of the three repeated units.
    EXPECT_GT(matched, 3 * 32506 * 95 / 100) << "level " << level;

    const auto too_far = CompressAndRead(Periodic(32507), level);
    EXPECT_LE(too_far.max_distance, 32506u);
    // One byte past the reach, only short chance matches of under 10 bytes may appear.
    for (const auto& token : too_far.tokens) EXPECT_LT(token.length, 10) << "level " << level;
  }
}

}  // namespace

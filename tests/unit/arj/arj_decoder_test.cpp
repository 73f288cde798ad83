// Hand-made compressed streams: a valid one for each method, then the damage the decoders
// must stop at cleanly (bad code tables, distances before the start, data that runs out).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/arj/arj.h"
#include "arj_crafted.h"
#include "engine/crc32.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using arj_test::BitWriter;
using arj_test::CraftArchive;
using arj_test::CraftedMember;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr const char* kCrcBox = "CRC error! The extracted file is damaged \nm.bin";

// Code-length table of four codes: 2 (a long zero run) and 3 (length 1), one bit each.
void PutCodeLengthTable(BitWriter& bits) {
  bits.Put(4, 5);
  bits.Put(0, 3);
  bits.Put(0, 3);
  bits.Put(1, 3);
  bits.Put(0, 2);  // no zeros after the third length
  bits.Put(1, 3);
}

// Character table with two one-bit codes: 'a' (0) and the match of length 4 (1).
void PutCharTable(BitWriter& bits) {
  bits.Put(258, 9);
  bits.Put(0, 1);
  bits.Put('a' - 20, 9);  // zeros for codes 0..96
  bits.Put(1, 1);         // 'a': length 1
  bits.Put(0, 1);
  bits.Put(159 - 20, 9);  // zeros for codes 98..256
  bits.Put(1, 1);         // code 257: length 1
}

void PutSinglePosition(BitWriter& bits, unsigned code) {
  bits.Put(0, 5);
  bits.Put(code, 5);
}

// "aaaaa": the literal 'a', then a match of 4 one byte back.
std::string ValidCompressed(bool match_first) {
  BitWriter bits;
  bits.Put(2, 16);
  PutCodeLengthTable(bits);
  PutCharTable(bits);
  PutSinglePosition(bits, 0);
  if (match_first) {
    bits.Put(1, 1);
  } else {
    bits.Put(0, 1);
    bits.Put(1, 1);
  }
  return bits.Bytes();
}

std::string ShortTableStream(const std::vector<std::pair<unsigned, int>>& fields) {
  BitWriter bits;
  bits.Put(1, 16);
  for (const auto& [value, count] : fields) bits.Put(value, count);
  bits.Put(0, 32);
  return bits.Bytes();
}

// Method 4: the literal 'a', then a match of 3 one byte back.
std::string ValidFastest(bool match_first) {
  BitWriter bits;
  if (!match_first) {
    bits.Put(0, 1);
    bits.Put('a', 8);
  }
  bits.Put(0b10, 2);  // one one-bit: length value 1 + next bit
  bits.Put(0, 1);
  bits.Put(0, 1);  // no prefix: 9-bit distance
  bits.Put(0, 9);
  return bits.Bytes();
}

class ArjDecoderTest : public ::testing::Test {
 protected:
  // An extraction into destination_ with the archive settings as they stand.
  archives::ExtractOptions Options() const {
    return testing_support::IntoWithSettings(destination_);
  }

  std::string destination_;  // where the extractions go

  void SetUp() override {
    scripted::Reset();
    testing_support::ResetArchiveSettings();
    destination_ = dir.path();
  }
  void TearDown() override { testing_support::ResetArchiveSettings(); }

  // Extracts one member "m.bin" and returns what was written.
  std::string Extract(std::uint8_t method, const std::string& data, const std::string& expected,
                      std::uint32_t original_size = 0) {
    CraftedMember member;
    member.name = "m.bin";
    member.method = method;
    member.data = data;
    member.original_size =
        original_size != 0 ? original_size : static_cast<std::uint32_t>(expected.size());
    member.file_crc = engine::Crc32(0, expected.data(), expected.size());
    const std::string archive = dir.File("a.arj");
    WriteFile(archive, CraftArchive({member}));
    scripted::Reset();
    scripted::Current().replace_answers = {host::ReplaceAnswer::kAll};
    arj::ExtractArjArchive(archive, Options(), testing_support::Boxes());
    return ReadFile(dir.File("m.bin"));
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : scripted::Current().boxes) texts.push_back(box.text);
    return texts;
  }

  TempDir dir;
};

TEST_F(ArjDecoderTest, HandMadeStreamsDecode) {
  for (std::uint8_t method : {1, 2, 3}) {
    EXPECT_EQ(Extract(method, ValidCompressed(false), "aaaaa"), "aaaaa");
    EXPECT_TRUE(BoxTexts().empty());
  }
  EXPECT_EQ(Extract(4, ValidFastest(false), "aaaa"), "aaaa");
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ArjDecoderTest, DistanceBeforeTheStartEndsTheMember) {
  EXPECT_EQ(Extract(1, ValidCompressed(true), "aaaaa"), "");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCrcBox});
  EXPECT_EQ(Extract(4, ValidFastest(true), "aaaa"), "");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCrcBox});
}

TEST_F(ArjDecoderTest, BadCodeTablesAreRejected) {
  struct Case {
    const char* what;
    std::vector<std::pair<unsigned, int>> fields;
  };
  const Case cases[] = {
      {"over-subscribed code lengths", {{3, 5}, {1, 3}, {1, 3}, {1, 3}, {0, 2}}},
      {"incomplete code lengths", {{2, 5}, {1, 3}, {2, 3}}},
      {"code length above 16", {{1, 5}, {7, 3}, {0x3FF, 10}, {0, 1}}},
      {"more code lengths than codes", {{20, 5}}},
      {"single code-length code out of range", {{0, 5}, {19, 5}}},
      // A single code-length code 3 makes every character code one bit long.
      {"over-subscribed characters", {{0, 5}, {3, 5}, {3, 9}}},
      {"more characters than codes", {{0, 5}, {3, 5}, {511, 9}}},
      {"single character out of range", {{0, 5}, {3, 5}, {0, 9}, {510, 9}}},
      {"single position out of range", {{0, 5}, {3, 5}, {0, 9}, {'a', 9}, {0, 5}, {17, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Extract(1, ShortTableStream(c.fields), "hello"), "");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCrcBox});
  }
}

TEST_F(ArjDecoderTest, BlockCountPastTheDataEndsTheMember) {
  BitWriter bits;
  bits.Put(60000, 16);  // far more codes than the data holds
  PutCodeLengthTable(bits);
  PutCharTable(bits);
  PutSinglePosition(bits, 0);
  for (int i = 0; i < 16; ++i) bits.Put(0, 1);  // sixteen literals
  const std::string written = Extract(1, bits.Bytes(), "", 1000000);
  EXPECT_LE(written.size(), 16u + 8u);  // at most the padding bits of the last byte more
  EXPECT_EQ(written, std::string(written.size(), 'a'));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCrcBox});
}

TEST_F(ArjDecoderTest, ZeroBitCodesStopAtTheBlockWhenTheDataEnds) {
  BitWriter bits;
  bits.Put(65535, 16);
  bits.Put(0, 5);
  bits.Put(3, 5);
  bits.Put(0, 9);
  bits.Put('z', 9);  // the only character: every code takes no bits
  PutSinglePosition(bits, 0);
  const std::string written = Extract(1, bits.Bytes(), "", 4000000);
  EXPECT_EQ(written, std::string(65535, 'z'));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCrcBox});
}

TEST_F(ArjDecoderTest, GarbageNeverWritesPastTheMembersSize) {
  constexpr std::uint32_t kOriginal = 50000;
  for (std::uint8_t method : {1, 4}) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "method " << int(method) << " seed " << seed);
      const std::string written =
          Extract(method, testing_support::RandomBytes(3000, seed), "x", kOriginal);
      EXPECT_LE(written.size(), kOriginal);
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCrcBox});
    }
  }
}

}  // namespace

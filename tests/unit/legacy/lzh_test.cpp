/*
 * Tests the LZH restore path by running testing_support::RestoreLzh through RunDecoder and
 * checking its result, abort state, kept input, output bytes and the boxes the scripted host
 * recorded. Committed fixtures and streams written at test time by the installed lha must restore
 * with the expected size and CRC, and must match gzip's own restore where gzip is available.
 * Hand-built streams, assembled from bit fields by Lh5Stream, cover bad Huffman tables, missing
 * end blocks and truncation. The scripted host both records boxes and supplies the scripted
 * answers, so each case resets it before running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/legacy.h"
#include "legacy_decoders.h"
#include "legacy_encoders.h"
#include "platform/files.h"
#include "platform/host.h"
#include "restore_harness.h"

namespace {

using legacy_test::Crc;
using legacy_test::LegacyFixture;
using legacy_test::RunDecoder;
using testing_support::TempDir;

using Fields = testing_support::BitFields;
using testing_support::Lh5SingleCodeBlock;
using testing_support::Lh5Stream;

// Second half of the first box's text; the box reads as the input path followed by this message.
constexpr const char* kBadTable = "Bad table\n";
// Size and CRC of lzh_text40k_endblock.Z's content, shared by every test that cuts or reuses that
// fixture.
constexpr std::size_t kText40kSize = 40000;
constexpr std::uint32_t kText40kCrc = 0x82f38849;

class Lzh : public testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
  TempDir dir;
};

// A block whose leading 16-bit code count is zero, which these hand-built streams use as their end
// block.
const Fields kEnd = {{0, 16}};

// A length code of four 2-bit codes: 00 = one zero, 01 = a short run, 10 = a long run of
// zeros, 11 = length 1.
const Fields kFourLengthCodes = {{4, 5}, {2, 3}, {2, 3}, {2, 3}, {0, 2}, {2, 3}};
// A 9-bit count of zero followed by the one code every symbol decodes to, here 'z', so the literal
// table has a single symbol and needs no bits.
const Fields kSingleLiteralCode = {{0, 9}, {'z', 9}};

struct FixtureCase {
  const char* name;
  std::size_t size;
  std::uint32_t crc;
};

TEST_F(Lzh, CommittedStreamsRestoreAsGzipDoes) {
  // Each fixture is paired with the size and CRC of its restored content.
  const FixtureCase cases[] = {
      {"lzh_k1025.Z", 1025, 0x4cd17162},
      {"lzh_rle5000.Z", 5000, 0x3710ae83},
      {"lzh_text40k_endblock.Z", kText40kSize, kText40kCrc},
      {"lzh_window100k.Z", 100304, 0xda248a25},
      {"lzh_period6000.Z", 60000, 0x28d3b9a4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string packed = LegacyFixture(c.name);
    const auto r = RunDecoder(testing_support::RestoreLzh, packed, dir);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.abort_state, 0);
    EXPECT_EQ(r.output.size(), c.size);
    EXPECT_EQ(Crc(r.output), c.crc);
    EXPECT_EQ(r.bytes_written, c.size);
#ifndef _WIN32
    EXPECT_TRUE(r.output == legacy_test::GzipRestore(packed, dir));
#endif
  }
  // Checked once after every case: no fixture may raise any box.
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

#ifndef _WIN32
// Streams carved from archives that the installed lha writes at test time: several blocks,
// and matches that reach back across the wrap of the 8192-byte dictionary.
TEST_F(Lzh, StreamsOfTheInstalledLhaRestore) {
  // 6000 random bytes repeated twelve times give 72000 bytes whose matches all reach back 6000
  // bytes.
  const std::string period = testing_support::RandomBytes(6000, 11);
  std::string repeated;
  for (int i = 0; i < 12; ++i) repeated += period;
  // 64 byte values without repeats: well over 65535 literal codes, hence several blocks.
  std::string literals = testing_support::RandomBytes(150000, 12);
  // Keeps the low 6 bits of each random byte and offsets them from '0', so the bytes take exactly
  // 64 values.
  for (char& c : literals) c = static_cast<char>('0' + (c & 63));
  const std::vector<std::string> cases = {
      literals,
      repeated + testing_support::TextBytes(200000, 13),
      std::string(300000, 'a'),
  };
  for (const auto& data : cases) {
    SCOPED_TRACE(data.size());
    testing_support::WriteFile(dir.File("member.bin"), data);
    // Removes the previous case's archive so that lha writes a new one for this case.
    files::Remove(dir.File("made.lzh"));
    ASSERT_TRUE(legacy_test::RunIn(dir, "lha ao5q made.lzh member.bin >/dev/null 2>&1"));
    const std::string packed =
        testing_support::CarveLh5Stream(testing_support::ReadFile(dir.File("made.lzh")));
    // An empty result means no lh5 stream was found in the archive lha wrote.
    ASSERT_FALSE(packed.empty());
    // gzip must accept the carved stream first, so a failure below points at the decoder and not
    // at the carving.
    ASSERT_TRUE(legacy_test::GzipRestore(packed, dir) == data);
    const auto r = RunDecoder(testing_support::RestoreLzh, packed, dir);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.output == data);
    EXPECT_EQ(r.bytes_written, data.size());
  }
}
#endif

struct BadTable {
  const char* what;
  std::string packed;
};

// Code lengths that leave part of the code space empty or claim more than it holds, and
// counts or runs outside the table, stop the file with the format's message.
TEST_F(Lzh, TablesThatDoNotFillTheirCodeSpaceEndTheFileAsCorrupt) {
  // Every case starts with a block header that counts a single code, followed by the tables under
  // test.
  const Fields block = {{1, 16}};
  const std::vector<BadTable> cases = {
      {"length code does not fill", Lh5Stream({block, {{1, 5}, {1, 3}}})},
      {"length code over-fills", Lh5Stream({block, {{3, 5}, {1, 3}, {1, 3}, {1, 3}, {0, 2}}})},
      {"length above 16", Lh5Stream({block, {{2, 5}, {7, 3}, {0x3FF, 10}, {0, 1}}})},
      {"more lengths than codes", Lh5Stream({block, {{20, 5}}})},
      {"single length code out of range", Lh5Stream({block, {{0, 5}, {19, 5}}})},
      {"literal code does not fill", Lh5Stream({block, kFourLengthCodes, {{1, 9}, {3, 2}}})},
      {"literal code over-fills",
       Lh5Stream({block, kFourLengthCodes, {{3, 9}, {3, 2}, {3, 2}, {3, 2}}})},
      {"zero run past the table",
       Lh5Stream({block, kFourLengthCodes, {{5, 9}, {2, 2}, {511, 9}}})},
      {"single literal code out of range", Lh5Stream({block, {{0, 5}, {0, 5}, {0, 9}, {510, 9}}})},
      {"position code over-fills",
       Lh5Stream({block, {{0, 5}, {0, 5}}, kSingleLiteralCode, {{3, 4}, {1, 3}, {1, 3}, {1, 3}}})},
      {"single position code out of range",
       Lh5Stream({block, {{0, 5}, {0, 5}}, kSingleLiteralCode, {{0, 4}, {14, 4}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scripted::Reset();
    // Eight zero bytes are appended so that the input does not end inside the table; the failure
    // has to come from the table itself.
    const auto r = RunDecoder(testing_support::RestoreLzh, c.packed + std::string(8, '\0'), dir);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.abort_state, 1);
    EXPECT_TRUE(r.keep_input);
    const auto& s = scripted::Current();
    // Two boxes are expected: the format's message first, then the recovery question.
    ASSERT_EQ(s.boxes.size(), 2u);
    EXPECT_EQ(s.boxes[0].caption, "Brivana error");
    EXPECT_EQ(s.boxes[0].text, legacy_test::InputPath(dir) + kBadTable);
    EXPECT_EQ(s.boxes[0].style, host::kBoxOk);
    EXPECT_EQ(s.boxes[1].text, legacy_test::RecoveryQuestion(dir));
  }
}

TEST_F(Lzh, BadTableAfterGoodBlocksKeepsWhatWasRestored) {
  // A good block of 3000 'k' codes followed by a block whose length code does not fill its space,
  // the same table as the first bad case.
  const std::string packed =
      Lh5Stream({Lh5SingleCodeBlock(3000, 'k', 0), {{1, 16}, {1, 5}, {1, 3}}});
  // Answering Yes to the recovery question keeps the output, so the 3000 bytes restored before the
  // bad table can be checked.
  scripted::Current().box_answers = {host::kAnswerYes};
  const auto r = RunDecoder(testing_support::RestoreLzh, packed + std::string(4, '\0'), dir);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.output, std::string(3000, 'k'));
  EXPECT_EQ(scripted::Current().boxes[0].text, legacy_test::InputPath(dir) + kBadTable);
}

struct Unended {
  const char* what;
  std::string packed;
  std::size_t size;    // of what a recovered file holds
  std::uint32_t crc;
};

// A stream that never reaches its end block ends the file as corrupt, through the input's
// own end, once everything decoded has been written.
TEST_F(Lzh, StreamsWithoutTheirEndBlockEndAsCorrupt) {
  const std::string ended = LegacyFixture("lzh_text40k_endblock.Z");
  // Expected content of the last case: 65535 'w' codes fill the first block, the most a 16-bit
  // count can hold, and 5 'v' codes make up the second.
  const std::string letters = std::string(65535, 'w') + "vvvvv";
  const std::vector<Unended> cases = {
      {"lha stream without an end block", ended.substr(0, ended.size() - 2), kText40kSize,
       kText40kCrc},
      {"signature only", "\x1f\xa0", 0, 0},
      {"block cut short", Lh5Stream({{{9, 16}}}), 0, 0},
      {"blocks of codes without bits",
       Lh5Stream({Lh5SingleCodeBlock(65535, 'w', 0), Lh5SingleCodeBlock(5, 'v', 0)}),
       letters.size(), Crc(letters)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scripted::Reset();
    // Yes keeps the recovered file, so its size and CRC can be compared.
    scripted::Current().box_answers = {host::kAnswerYes};
    const auto r = RunDecoder(testing_support::RestoreLzh, c.packed, dir);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.abort_state, 1);
    const auto& s = scripted::Current();
    // Unlike a bad table, a missing end block shows only the recovery question and no format
    // message.
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].text, legacy_test::RecoveryQuestion(dir));
    ASSERT_TRUE(r.output_exists);
    EXPECT_EQ(r.output.size(), c.size);
    EXPECT_EQ(Crc(r.output), c.crc);
  }
}

TEST_F(Lzh, TruncatedStreamKeepsAPrefixOfTheContent) {
  const std::string ended = LegacyFixture("lzh_text40k_endblock.Z");
  // The complete restore serves as the reference for the truncated one.
  const std::string whole = RunDecoder(testing_support::RestoreLzh, ended, dir).output;
  ASSERT_EQ(whole.size(), kText40kSize);
  scripted::Current().box_answers = {host::kAnswerYes};
  const auto r = RunDecoder(testing_support::RestoreLzh, ended.substr(0, ended.size() / 2), dir);
  EXPECT_EQ(r.result, 1);
  // More than 8192 bytes, one dictionary's worth, must come out before the cut, and less than the
  // whole.
  EXPECT_GT(r.output.size(), 8192u);
  EXPECT_LT(r.output.size(), kText40kSize);
  // The partial output has to be an exact prefix of the full content.
  EXPECT_EQ(whole.compare(0, r.output.size(), r.output), 0);
}

// A match that reaches back before the first byte of a file finds zeros, never the end of
// the previous file, whichever decoder ran before.
TEST_F(Lzh, EachFileStartsWithFreshTablesAndDictionary) {
  const std::string text = testing_support::TextBytes(20000, 21);
  // The LZH restore and then an LZW restore run first, each leaving its own state behind.
  const auto first =
      RunDecoder(testing_support::RestoreLzh, LegacyFixture("lzh_text40k_endblock.Z"), dir);
  ASSERT_EQ(first.output.size(), kText40kSize);
  const auto between =
      RunDecoder(testing_support::RestoreLzw, testing_support::LzwEncode(text, 16, true), dir);
  ASSERT_EQ(between.output, text);
  // One match of three bytes (code 256) at position 1, which reaches back before the first byte;
  // only zeros may come out.
  const std::string reaching_back = Lh5Stream({Lh5SingleCodeBlock(1, 256, 1), kEnd});
  const auto r = RunDecoder(testing_support::RestoreLzh, reaching_back, dir);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.output, std::string(3, '\0'));
  // Restoring a fixture again afterwards still gives its known CRC, so the short stream left
  // nothing behind.
  const auto again = RunDecoder(testing_support::RestoreLzh, LegacyFixture("lzh_k1025.Z"), dir);
  EXPECT_EQ(Crc(again.output), 0x4cd17162u);
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/legacy.h"
#include "legacy_decoders.h"
#include "legacy_encoders.h"
#include "platform/host.h"
#include "restore_harness.h"
#include "engine_treatment.h"

namespace {

using legacy_test::Crc;
using legacy_test::LegacyFixture;
using legacy_test::RunDecoder;
using testing_support::LzwEncode;
using testing_support::LzwPackCodes;
using testing_support::TempDir;

constexpr const char* kUnknownFlags = "Unknow Flags  \n,I can't decompress \nLZW file format \n";

class Lzw : public testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
  TempDir dir;
};

struct FixtureCase {
  const char* name;
  std::size_t size;
  std::uint32_t crc;
};

TEST_F(Lzw, CommittedFilesRestoreAsGzipDoes) {
  const FixtureCase cases[] = {
      {"lzw_hello_b16.Z", 13, 0xf4247453},
      {"lzw_clear_second_code.Z", 2, 0x41d912ff},
      {"lzw_b9_head.Z", 10789, 0x4812b4e7},  // 9 bits, 10-bit codes once full, clear codes
      {"lzw_words_b10.Z", 24000, 0x14387ed5},
      {"lzw_words_b13.Z", 24000, 0x14387ed5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string packed = LegacyFixture(c.name);
    const auto r = RunDecoder(testing_support::RestoreLzw, packed, dir);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.abort_state, 0);
    EXPECT_EQ(r.output.size(), c.size);
    EXPECT_EQ(Crc(r.output), c.crc);
    EXPECT_EQ(r.bytes_written, c.size);
#ifndef _WIN32
    EXPECT_EQ(r.output, legacy_test::GzipRestore(packed, dir));
#endif
  }
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

struct EncoderCase {
  int width;
  bool block_mode;
  bool clear_when_full;
  std::string data;
};

// Non-block mode, every width and a clear code right after the table fills (also at 16
// bits), written by the test encoder; gzip confirms that the files are sound.
TEST_F(Lzw, EncodedFilesOfEveryWidthAndModeRestore) {
  const std::string text = testing_support::TextBytes(60000, 3);
  const std::string random = testing_support::RandomBytes(150000, 4);
  const std::vector<EncoderCase> cases = {
      {9, true, true, text},    {9, false, false, text},  {10, false, false, text},
      {12, true, true, text},   {12, false, false, text}, {13, true, false, random},
      {16, false, false, text}, {16, true, true, random}, {16, true, false, "a"},
      {16, true, false, std::string(20000, 'x')},  // strings named before they exist
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << (c.block_mode ? " block" : " plain")
                                    << (c.clear_when_full ? " clear" : "") << " "
                                    << c.data.size());
    const std::string packed = LzwEncode(c.data, c.width, c.block_mode, c.clear_when_full);
#ifndef _WIN32
    ASSERT_EQ(legacy_test::GzipRestore(packed, dir), c.data);
#endif
    const auto r = RunDecoder(testing_support::RestoreLzw, packed, dir);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.output == c.data);
    EXPECT_EQ(r.bytes_written, c.data.size());
  }
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

#ifndef _WIN32
// Files of the installed compress at every width it writes soundly; the long input makes
// the narrow tables fill and the writer send clear codes.
TEST_F(Lzw, CompressOutputOfWidths10To16Restores) {
  const std::string data = testing_support::TextBytes(200000, 7) +
                           testing_support::RandomBytes(30000, 8) +
                           testing_support::TextBytes(100000, 9);
  testing_support::WriteFile(dir.File("plain"), data);
  for (int width = 10; width <= 16; ++width) {
    SCOPED_TRACE(width);
    const std::string name = "b" + std::to_string(width) + ".Z";
    ASSERT_TRUE(legacy_test::RunIn(
        dir, "compress -c -f -b" + std::to_string(width) + " < plain > " + name));
    ASSERT_TRUE(legacy_test::RunIn(dir, "gzip -t < " + name));
    const auto r =
        RunDecoder(testing_support::RestoreLzw, testing_support::ReadFile(dir.File(name)), dir);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.output == data);
  }
}
#endif

// The output buffer is the one compression enciphers on flush; a restore writes it plain
// whatever the encipher switch says.
TEST_F(Lzw, RestoredBytesAreNeverEnciphered) {
  const std::string data = testing_support::TextBytes(40000, 17);
  testing_support::EngineOptions().encipher = true;
  testing_support::EngineOptions().key = "secret";
  const auto r = RunDecoder(testing_support::RestoreLzw, LzwEncode(data, 14, true), dir);
  testing_support::EngineOptions() = {};
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(r.output == data);
}

TEST_F(Lzw, ReservedFlagBitsShowTheBoxAndStillRestore) {
  const std::string data = testing_support::TextBytes(5000);
  for (char bit : {'\x20', '\x40'}) {
    scripted::Reset();
    std::string packed = LzwEncode(data, 12, true);
    packed[2] = static_cast<char>(packed[2] | bit);
    const auto r = RunDecoder(testing_support::RestoreLzw, packed, dir);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.output, data);
    EXPECT_TRUE(r.keep_input);
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    const auto& box = scripted::Current().boxes[0];
    EXPECT_EQ(box.caption, "Brivana error");
    EXPECT_EQ(box.text, kUnknownFlags);
    EXPECT_EQ(box.style, host::kBoxOk);
    EXPECT_EQ(box.owner, host::Owner::kMainWindow);
  }
}

TEST_F(Lzw, WidthAbove16IsRefusedWithoutAMessage) {
  std::string packed = LzwEncode(testing_support::TextBytes(3000), 16, true);
  packed[2] = static_cast<char>(0x91);  // block mode, 17 bits
  const auto r = RunDecoder(testing_support::RestoreLzw, packed, dir);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.abort_state, 1);
  EXPECT_EQ(r.output, "");
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(Lzw, FirstCodeAbove255IsCorruptedInput) {
  const auto r =
      RunDecoder(testing_support::RestoreLzw, LegacyFixture("lzw_first_code_257.Z"), dir);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.abort_state, 1);
  EXPECT_TRUE(r.keep_input);
  EXPECT_FALSE(r.output_exists);  // the recovery question got the safe answer, No
  const auto& s = scripted::Current();
  ASSERT_EQ(s.boxes.size(), 2u);
  EXPECT_EQ(s.boxes[0].caption, "Brivana error");
  EXPECT_EQ(s.boxes[0].text, legacy_test::InputPath(dir) + "corrupted input");
  EXPECT_EQ(s.boxes[0].style, host::kBoxOk);
  EXPECT_EQ(s.boxes[1].caption, "decompression ERROR ");
  EXPECT_EQ(s.boxes[1].text, legacy_test::RecoveryQuestion(dir));
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0], "thirsty compressed file  not recovered");
}

struct BadCodes {
  const char* what;
  int width;
  bool block_mode;
  std::vector<unsigned> codes;
  std::string restored_before;  // written before the bad code
};

// Codes that name entries not yet made would, taken as strings, make an entry its own
// prefix or close a cycle; they end the file as corrupt, keeping what came before.
TEST_F(Lzw, CodesBeyondTheTableEndTheFileAsCorrupt) {
  std::vector<unsigned> fill(257, 'a');  // 256 entries fill a 9-bit table without block mode
  fill.push_back(512);
  const std::vector<BadCodes> cases = {
      {"names itself", 16, true, {'a', 258, 258}, "a"},
      {"cycle", 16, true, {'a', 'b', 300, 259, 'c'}, "ab"},
      {"after a clear", 16, true, {'a', 'b', 257, 256, 'c', 258}, "abab" "c"},
      {"full table", 9, false, fill, std::string(257, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scripted::Reset();
    scripted::Current().box_answers = {host::kAnswerYes};
    const auto r =
        RunDecoder(testing_support::RestoreLzw, LzwPackCodes(c.codes, c.width, c.block_mode), dir);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.abort_state, 1);
    ASSERT_EQ(scripted::Current().boxes.size(), 2u);
    EXPECT_EQ(scripted::Current().boxes[0].text, legacy_test::InputPath(dir) + "corrupted input");
    EXPECT_EQ(scripted::Current().log.back(), "thirsty compressed file partly recovered ");
    EXPECT_EQ(r.output, c.restored_before);
  }
}

}  // namespace

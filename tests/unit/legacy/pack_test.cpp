#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/legacy.h"
#include "legacy_decoders.h"
#include "legacy_encoders.h"
#include "platform/host.h"
#include "restore_harness.h"

namespace {

using legacy_test::Crc;
using legacy_test::LegacyFixture;
using legacy_test::RunDecoder;
using testing_support::PackEncode;
using testing_support::TempDir;

constexpr const char* kNotValid = "Compressed data not valid";
constexpr std::size_t kAliceSize = 152089;
constexpr std::uint32_t kAliceCrc = 0x66007dba;

class Pack : public testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
  TempDir dir;
};

// Symbol i appears about 1.6^i times: the rare ones get codes far longer than the 12 bits
// of the lookup table.
std::string SkewedBytes() {
  std::string out;
  double weight = 1;
  for (int symbol = 0; symbol < 22; ++symbol, weight *= 1.6)
    out.append(static_cast<std::size_t>(weight), static_cast<char>('A' + symbol));
  return out;
}

std::string AllByteValues() {
  std::string out;
  for (int round = 0; round < 40; ++round)
    for (int b = 0; b < 256; ++b) out += static_cast<char>(b * 7 + round);
  return out;
}

void ExpectNotValidBox(const scripted::Box& box) {
  EXPECT_EQ(box.caption, "Brivana error");
  EXPECT_EQ(box.text, kNotValid);
  EXPECT_EQ(box.style, host::kBoxOk);
  EXPECT_EQ(box.owner, host::Owner::kMainWindow);
}

TEST_F(Pack, RealFileRestoresByteForByte) {
  const std::string packed = LegacyFixture("pack_alice.z");
  const auto r = RunDecoder(testing_support::RestorePack, packed, dir);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.abort_state, 0);
  EXPECT_FALSE(r.keep_input);
  EXPECT_EQ(r.output.size(), kAliceSize);
  EXPECT_EQ(Crc(r.output), kAliceCrc);
  EXPECT_EQ(r.crc, kAliceCrc);  // the window flush keeps the running CRC
  EXPECT_EQ(r.bytes_written, kAliceSize);
  EXPECT_TRUE(scripted::Current().boxes.empty());
#ifndef _WIN32
  EXPECT_TRUE(r.output == legacy_test::GzipRestore(packed, dir));
#endif
}

TEST_F(Pack, EncodedFilesRestoreAsGzipDoes) {
  const std::vector<std::string> cases = {
      "x",                                           // one byte value: one-bit codes
      "ab",
      std::string(40000, 'q') + "r",
      testing_support::TextBytes(50000),
      testing_support::RandomBytes(70000),           // more than two window flushes
      SkewedBytes(),                                 // codes of up to 21 bits
      AllByteValues(),                               // every byte value a leaf
  };
  for (const auto& data : cases) {
    SCOPED_TRACE(data.size());
    const std::string packed = PackEncode(data);
#ifndef _WIN32
    ASSERT_TRUE(legacy_test::GzipRestore(packed, dir) == data);
#endif
    const auto r = RunDecoder(testing_support::RestorePack, packed, dir);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.output == data);
    EXPECT_EQ(r.crc, Crc(data));
    EXPECT_EQ(r.bytes_written, data.size());
  }
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

// Pack is not the last member of its file: the decoder takes no byte beyond its own.
TEST_F(Pack, BytesAfterTheEndCodeStayForTheNextMember) {
  const std::string next_member = "\x1f\x8b\x08\x08rest";
  for (const std::string& data : {std::string("ab"), testing_support::TextBytes(9000, 31)}) {
    const auto r = RunDecoder(testing_support::RestorePack, PackEncode(data) + next_member, dir);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.output, data);
    EXPECT_EQ(r.unread, next_member.size());
  }
}

// The restored bytes stand and the file counts as restored, but the input must stay.
TEST_F(Pack, StoredLengthOneMoreThanTheContentShowsNotValid) {
  std::string alice = LegacyFixture("pack_alice.z");
  alice[5] = static_cast<char>(alice[5] + 1);  // low byte of the big-endian length
  const std::string text = testing_support::TextBytes(3000);
  const std::pair<std::string, std::string> cases[] = {
      {alice, ""},  // the reference is gzip's output, checked by size and CRC
      {PackEncode(text, static_cast<std::int64_t>(text.size()) + 1), text},
  };
  for (const auto& [packed, expected] : cases) {
    scripted::Reset();
    const auto r = RunDecoder(testing_support::RestorePack, packed, dir);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.abort_state, 0);
    EXPECT_TRUE(r.keep_input);
    EXPECT_TRUE(r.output_exists);
    if (expected.empty()) {
      EXPECT_EQ(r.output.size(), kAliceSize);
      EXPECT_EQ(Crc(r.output), kAliceCrc);
    } else {
      EXPECT_EQ(r.output, expected);
    }
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    ExpectNotValidBox(scripted::Current().boxes[0]);
  }
}

std::string Header(std::initializer_list<int> tree) {
  std::string out = "\x1f\x1e";
  out += std::string("\0\0\0\x10", 4);
  for (int b : tree) out += static_cast<char>(b);
  return out + std::string(8, '\xAA');
}

struct BadTree {
  const char* what;
  std::string packed;
};

// A tree that cannot be a complete code ends the file as corrupt with the format's message
// and the recovery question, before a single byte is decoded.
TEST_F(Pack, TreesThatCannotBeACodeEndTheFileAsCorrupt) {
  const std::vector<BadTree> cases = {
      {"no lengths", Header({0})},
      {"longest length 25", Header({25, 1})},
      {"over-fills", Header({1, 1, 'a', 'b'})},                   // three leaves of length 1
      {"does not fill", Header({2, 0, 1, 'a', 'b'})},             // three of four codes
      {"more leaves than bytes", Header({9, 0, 0, 0, 0, 0, 0, 0, 200, 100})},
      {"gzip's unpack-invalid", LegacyFixture("pack_too_few_leaves.z")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scripted::Reset();
    const auto r = RunDecoder(testing_support::RestorePack, c.packed, dir);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.abort_state, 1);
    EXPECT_TRUE(r.keep_input);
    const auto& s = scripted::Current();
    ASSERT_EQ(s.boxes.size(), 2u);
    ExpectNotValidBox(s.boxes[0]);
    EXPECT_EQ(s.boxes[1].text, legacy_test::RecoveryQuestion(dir));
  }
}

// Data that runs out before the end code takes the end-of-input path after everything
// decoded so far has been written, so a recovered file holds it all.
TEST_F(Pack, DataWithoutItsEndCodeEndsAsCorrupt) {
  const std::string data = testing_support::TextBytes(45000, 5);
  std::string packed = PackEncode(data);
  packed.pop_back();
  scripted::Current().box_answers = {host::kAnswerYes};
  const auto r = RunDecoder(testing_support::RestorePack, packed, dir);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.abort_state, 1);
  ASSERT_TRUE(r.output_exists);
  EXPECT_GT(r.output.size(), data.size() - 8);
  EXPECT_TRUE(data.compare(0, r.output.size(), r.output) == 0);
  const auto& s = scripted::Current();
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0].caption, "decompression ERROR ");
  EXPECT_EQ(s.log.back(), "thirsty compressed file partly recovered ");
}

TEST_F(Pack, InputEndingInsideTheTreeEndsAsCorrupt) {
  const std::string packed = PackEncode(testing_support::TextBytes(2000)).substr(0, 12);
  const auto r = RunDecoder(testing_support::RestorePack, packed, dir);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.abort_state, 1);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "decompression ERROR ");
}

}  // namespace

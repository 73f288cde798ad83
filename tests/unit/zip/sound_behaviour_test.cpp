// Damaged and hostile archives: each ends the member (or the walk) cleanly, writes nothing
// outside the destination and never passes a damaged member off as good.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "archives/zip/zip_reader.h"
#include "platform/files.h"
#include "scripted_host.h"
#include "test_files.h"
#include "zip_test_helpers.h"

namespace {

using testing_support::FileExists;
using testing_support::FixturePath;
using testing_support::ReadFile;
using zip_testing::BitWriter;
using zip_testing::BuildZip;
using zip_testing::CraftedMember;
using zip_testing::ZipTest;

// The expected boxes join caption and text with '|'; CrcBox builds one such string.
constexpr const char* kCaption = "Brivana_ZIP error|";
constexpr const char* kCrcText =
    "\nCRC error: this file is damaged in the archive.\nWhat could be extracted has been kept.";

class ZipSoundTest : public ZipTest {
 protected:
  // A member coded with `method` whose stream is `data` and whose original is `original`.
  static CraftedMember Coded(const std::string& name, int method, std::uint16_t flags,
                             const std::string& data, const std::string& original) {
    CraftedMember m{name, data};
    m.method = static_cast<std::uint16_t>(method);
    m.flags = flags;
    m.original = original;
    return m;
  }
  // Extracts [member, "after.txt"]: the walk must go on to the second member.
  std::string ExtractWithFollower(const CraftedMember& member) {
    scripted::Reset();
    files::Remove(OutPath(member.name));
    const std::string path = WriteArchive("case.zip", BuildZip({member, {"after.txt", "after"}}));
    EXPECT_EQ(ExtractAll(path), 0) << member.name;
    EXPECT_EQ(ReadFile(OutPath("after.txt")), "after") << member.name;
    files::Remove(OutPath("after.txt"));
    return ReadFile(OutPath(member.name));
  }
  std::vector<std::string> CrcBox(const std::string& name) {
    return {std::string(kCaption) + name + kCrcText};
  }
};

// Packs each (code, width) pair in order with BitWriter, giving a raw shrink stream.
std::string Shrunk(const std::vector<std::pair<int, int>>& codes) {
  BitWriter w;
  for (const auto& [code, bits] : codes) w.Put(static_cast<std::uint32_t>(code), bits);
  return w.Finish();
}

TEST_F(ZipSoundTest, UnsafeNamesAreRefusedAndTheWalkGoesOn) {
  // Parent climbs, absolute paths with either separator, a drive path and a drive-relative name:
  // each is refused on its own while good.txt still extracts.
  const std::vector<std::string> unsafe = {"../evil.txt",   "sub/../../evil2.txt", "/abs.txt",
                                           "..\\evil3.txt", "\\abs2.txt",          "C:/drive.txt",
                                           "c:rel.txt"};
  std::vector<CraftedMember> members;
  for (const std::string& name : unsafe) members.push_back({name, "evil"});
  members.push_back({"good.txt", "good"});
  const std::string path = WriteArchive("slip.zip", BuildZip(members));
  {
    EXPECT_EQ(ExtractAll(path), 0);
    EXPECT_EQ(ReadFile(OutPath("good.txt")), "good");
    const auto& boxes = scripted::Current().boxes;
    // One box per refused name, in archive order.
    ASSERT_EQ(boxes.size(), unsafe.size());
    for (std::size_t i = 0; i < unsafe.size(); ++i) {
      EXPECT_EQ(boxes[i].caption, "Brivana_ZIP error");
      // rfind at position 0 tests that the text starts with the name and the refusal sentence.
      EXPECT_EQ(boxes[i].text.rfind(unsafe[i] + "\nThis name is refused, the file is not "
                                                "extracted: the name ",
                                    0),
                0u)
          << boxes[i].text;
    }
    std::vector<std::string> out;
    files::ListDirectory(out_, out);
    EXPECT_EQ(out, std::vector<std::string>{"good.txt"});
    std::vector<std::string> scratch;
    files::ListDirectory(dir_.path(), scratch);
    // Only slip.zip and out, so nothing landed beside the destination.
    EXPECT_EQ(scratch.size(), 2u);  // slip.zip and out
    files::Remove(OutPath("good.txt"));
  }
}

// Without directories only the last component is used, split on both separators: whatever
// the stored name, the file lands directly in the destination.
TEST_F(ZipSoundTest, FlatExtractionTakesTheLastComponentInside) {
  const std::string path =
      WriteArchive("flat.zip", BuildZip({{"../up.txt", "1"}, {"..\\a\\back.txt", "2"},
                                         {"/abs.txt", "3"}, {"c:rel.txt", "4"}, {"dir/", ""}}));
  // With keep_directories off, separators, ".." and drive prefixes vanish with everything before
  // the last component, and "dir/" yields no entry.
  options_.keep_directories = false;
  EXPECT_EQ(ExtractAll(path), 0);
  EXPECT_TRUE(scripted::Current().boxes.empty());
  std::vector<std::string> out;
  files::ListDirectory(out_, out);
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<std::string>{"abs.txt", "back.txt", "rel.txt", "up.txt"}));
  EXPECT_EQ(ReadFile(OutPath("back.txt")), "2");
}

TEST_F(ZipSoundTest, PublicZipSlipSampleStaysInside) {
  EXPECT_EQ(ExtractAll(FixturePath("zip/snyk_zip-slip.zip")), 0);
  std::vector<std::string> out;
  files::ListDirectory(out_, out);
  EXPECT_EQ(out, std::vector<std::string>{"good.txt"});
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_NE(scripted::Current().boxes[0].text.find("tmp/evil.txt\nThis name is refused"),
            std::string::npos);
}

TEST_F(ZipSoundTest, CrcMismatchIsReportedAndTheFileKept) {
  // The stored data is sound but the stated CRC is not, so the bytes are kept and one CRC box
  // names the member.
  CraftedMember damaged{"damaged.txt", "what the archive holds"};
  damaged.crc = 0x12345678;
  EXPECT_EQ(ExtractWithFollower(damaged), "what the archive holds");
  EXPECT_EQ(Boxes(), CrcBox("damaged.txt"));
}

TEST_F(ZipSoundTest, LongNameIsExtractedUnderItsFirst255Bytes) {
  // 301 bytes; the first 255 are the 200 d's, the slash and 54 f's, so the file lands inside the
  // directory named with d's.
  const std::string name = std::string(200, 'd') + "/" + std::string(100, 'f');
  const std::string kept = name.substr(0, 255);
  const std::string path = WriteArchive("long.zip", BuildZip({{name, "data"}}));
  EXPECT_EQ(ExtractAll(path), 0);
  EXPECT_EQ(ReadFile(OutPath(kept)), "data");
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{std::string(kCaption) + kept +
                                     "\nThis name is longer than 255 bytes: only its first 255 "
                                     "bytes are kept."});
}

TEST_F(ZipSoundTest, ShrinkDecodesItsCodesAndStopsOnBadOnes) {
  // A B "AB" "ABA": the last code is the one being defined.
  const std::string good = Shrunk({{65, 9}, {66, 9}, {257, 9}, {259, 9}});
  EXPECT_EQ(ExtractWithFollower(Coded("good.bin", 1, 0, good, "ABABABA")), "ABABABA");
  EXPECT_TRUE(Boxes().empty());

  struct Case {
    const char* what;
    std::string stream;
    const char* written;
  };
  // Each bad stream keeps what was decoded before the bad code. After 256, 1 raises the code width
  // and 2 clears part of the table, so 3 is unknown. Five raises take the width from 9 to 14 bits,
  // and the fifth stops the member before the final 66.
  const Case cases[] = {
      {"a code never defined", Shrunk({{65, 9}, {66, 9}, {300, 9}, {65, 9}}), "AB"},
      {"a code size above 13 bits",
       Shrunk({{65, 9},
               {256, 9},
               {1, 9},
               {256, 10},
               {1, 10},
               {256, 11},
               {1, 11},
               {256, 12},
               {1, 12},
               {256, 13},
               {1, 13},
               {66, 13}}),
       "A"},
      {"a code freed by a partial clear",
       Shrunk({{65, 9}, {66, 9}, {256, 9}, {2, 9}, {258, 9}, {65, 9}}), "AB"},
      {"an unknown control code", Shrunk({{65, 9}, {256, 9}, {3, 9}, {66, 9}}), "A"},
      {"a first code that is no byte", Shrunk({{300, 9}, {65, 9}}), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractWithFollower(Coded("bad.bin", 1, 0, c.stream, "ABABABAB")), c.written)
        << c.what;
    EXPECT_EQ(Boxes(), CrcBox("bad.bin")) << c.what;
  }
}

TEST_F(ZipSoundTest, ShrinkOutputNeverPassesTheStatedSize) {
  // Each code repeats a longer string; the header says 5 bytes.
  const std::string stream = Shrunk({{65, 9}, {65, 9}, {257, 9}, {258, 9}, {259, 9}, {260, 9}});
  EXPECT_EQ(ExtractWithFollower(Coded("five.bin", 1, 0, stream, "AAAAA")), "AAAAA");
  EXPECT_TRUE(Boxes().empty());
}

std::string EmptyFollowerSets() {
  BitWriter w;
  // With every follower set empty, each byte after the sets is read as a plain 8-bit literal.
  for (int i = 0; i < 256; ++i) w.Put(0, 6);
  return w.Finish();  // 192 whole bytes
}

TEST_F(ZipSoundTest, ReduceReadsZerosBeforeTheStartAndStopsOnBadIndexes) {
  // Factor 1: 'A', a copy of 8 bytes from 10 back, a literal 144, 'B'.
  const std::string copy = EmptyFollowerSets() + "A\x90\x05\x09\x90" + std::string(1, '\0') + "B";
  const std::string expected = "A" + std::string(8, '\0') + "\x90" + "B";
  EXPECT_EQ(ExtractWithFollower(Coded("copy.bin", 2, 0, copy, expected)), expected);
  EXPECT_TRUE(Boxes().empty());

  // Factor 4: a length of 15 takes one more byte; the distance is 257, before the start.
  const std::string longer = EmptyFollowerSets() + std::string("Z\x90\x1F\x02\x00", 5);
  const std::string long_expected = "Z" + std::string(20, '\0');
  EXPECT_EQ(ExtractWithFollower(Coded("long.bin", 5, 0, longer, long_expected)), long_expected);
  EXPECT_TRUE(Boxes().empty());

  // The set of byte 0 holds 3 followers; index 3 (in 2 bits) is past its end.
  BitWriter w;
  // Follower sets are stored from byte 255 down to byte 0; only byte 0 gets the three followers x,
  // y, z.
  for (int i = 255; i >= 1; --i) w.Put(0, 6);
  w.Put(3, 6);
  for (char c : std::string("xyz")) w.Put(static_cast<std::uint8_t>(c), 8);
  w.Put(0, 1);
  // Bit 0 selects a follower of the last byte, and three followers need a 2-bit index, so 3 is
  // past the end and nothing is written.
  w.Put(3, 2);
  EXPECT_EQ(ExtractWithFollower(Coded("index.bin", 3, 0, w.Finish(), "xyz")), "");
  EXPECT_EQ(Boxes(), CrcBox("index.bin"));
}

// Trees of 64 codes of 6 bits each: complete, and code s is simply s.
std::string FlatTrees() {
  std::string trees;
  for (int tree = 0; tree < 2; ++tree) {
    // Each tree is one count byte (bytes minus one), then bytes whose high nibble is codes minus
    // one and low nibble is bit length minus one. 0xF5 is 16 codes of 6 bits, and four of them
    // give 64 codes.
    trees += static_cast<char>(3);                                 // 4 bytes follow
    for (int i = 0; i < 4; ++i) trees += static_cast<char>(0xF5);  // 16 codes of 6 bits
  }
  return trees;
}

TEST_F(ZipSoundTest, ImplodeDecodesAndStopsOnTreesThatDoNotAddUp) {
  BitWriter w;
  for (char c : std::string("ab")) {
    w.Put(1, 1);
    w.Put(static_cast<std::uint8_t>(c), 8);
  }
  w.Put(0, 1);
  // Flags 0 mean a 4K dictionary, 6 low distance bits and no literal tree. The distance is (0 << 6
  // | 1) + 1 = 2 and the length is 4 + 2 = 6, so "ab" plus 6 copied bytes gives abababab.
  w.Put(1, 6);              // distance 2: low bits 1
  w.PutInvertedCode(0, 6);  // high bits 0
  w.PutInvertedCode(4, 6);  // length 4 + 2
  const std::string good = FlatTrees() + w.Finish();
  EXPECT_EQ(ExtractWithFollower(Coded("good.bin", 6, 0, good, "abababab")), "abababab");
  EXPECT_TRUE(Boxes().empty());

  struct Case {
    const char* what;
    std::string stream;
  };
  // 16 codes leave the length tree short of 64, and 64 one-bit codes are more than one bit can
  // hold; both are refused before any output.
  const Case cases[] = {
      {"16 length codes instead of 64", std::string("\x00\xF5", 2) + FlatTrees()},
      {"64 codes of one bit", std::string("\x03\xF0\xF0\xF0\xF0", 5) + FlatTrees()},
      {"a tree cut short", std::string("\x03\xF5", 2)},
      {"a stream cut short", FlatTrees() + std::string("\x01", 1)},
  };
  for (const Case& c : cases) {
    // Only a shorter output is required, since a cut stream may decode part of the data.
    EXPECT_LT(ExtractWithFollower(Coded("bad.bin", 6, 0, c.stream, "abababab")).size(), 8u)
        << c.what;
    EXPECT_EQ(Boxes(), CrcBox("bad.bin")) << c.what;
  }
}

TEST_F(ZipSoundTest, InflateErrorsEndTheMember) {
  // One stored deflate block holding "abc", as a sanity check of the crafted streams.
  const std::string good = std::string("\x01\x03\x00\xFC\xFF", 5) + "abc";
  EXPECT_EQ(ExtractWithFollower(Coded("good.bin", 8, 0, good, "abc")), "abc");
  EXPECT_TRUE(Boxes().empty());

  struct Case {
    const char* what;
    std::string stream;
  };
  const Case cases[] = {
      {"block type 3", std::string("\x07\x00", 2)},
      {"a stored length without its complement", std::string("\x01\x03\x00\x00\x00", 5) + "abc"},
      {"a stream cut short", std::string("\x01\x0A\x00\xF5\xFF", 5) + "abc"},
      {"no data at all", ""},
  };
  for (const Case& c : cases) {
    CraftedMember m = Coded("bad.bin", 8, 0, c.stream, "abcdefghij");
    // The header is made to state no data at all, so the member has zero stored bytes.
    if (c.stream.empty()) m.compressed_size = 0;
    EXPECT_EQ(ExtractWithFollower(m), "") << c.what;
    EXPECT_EQ(Boxes(), CrcBox("bad.bin")) << c.what;
  }
}

TEST_F(ZipSoundTest, SizesPastTheEndEndTheMemberAndTheWalk) {
  CraftedMember m{"cut.bin", "only these bytes"};
  // The header claims 1000000 stored bytes, but only 16 follow. The walk returns 1, the 16 bytes
  // are kept, and a CRC box then a read error on the archive path are shown, in that order.
  m.compressed_size = 1000000;
  m.original = std::string(1000000, 'x');
  const std::string path = WriteArchive("cut.zip", BuildZip({m}, false));
  EXPECT_EQ(ExtractAll(path), 1);
  EXPECT_EQ(ReadFile(OutPath("cut.bin")), "only these bytes");
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{std::string(kCaption) + "cut.bin" + kCrcText,
                                      std::string(kCaption) + "readerror on :  \n" + path}));
}

}  // namespace

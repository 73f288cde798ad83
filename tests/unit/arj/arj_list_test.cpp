/*
 * Tests the ARJ lister against archives built in memory by CraftArchive. Each test writes the
 * bytes to a temporary file, lists them, then checks three things: the fixed-column lines, the
 * entries or summary, and the message boxes the scripted host recorded. The three-argument
 * ListArjArchive fills lines and returns 0 or 1. The five-argument one fills entries and a
 * Summary, and when probing returns -1 with no box on a file that is not an archive. SetUp clears
 * the recorded boxes and the archive settings before each test, and TearDown clears the settings
 * again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/arj/arj.h"
#include "arj_crafted.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using arj_test::CraftArchive;
using arj_test::CraftedMember;
using testing_support::TempDir;
using testing_support::WriteFile;

// Caption expected on the lister's error boxes.
constexpr const char* kCaption = "Brivana_ARJ error ";
// Offset where the member name starts: fields of 8, 8, 9, 9, 15 and 7 characters plus one space
// come first, 57 in all.
constexpr std::size_t kNameColumn = 57;
// Start of the packed size in Kb, right-aligned in six characters: 1025 packed bytes show as five
// spaces and a 2.
constexpr std::size_t kInfoColumn = 16;

class ArjListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    testing_support::ResetArchiveSettings();
  }
  void TearDown() override { testing_support::ResetArchiveSettings(); }

  // Writes the bytes under name in the temporary folder and returns the path; a test that keeps
  // two files gives the second a different name.
  std::string Write(const std::string& bytes, const std::string& name = "a.arj") {
    const std::string path = dir.File(name);
    WriteFile(path, bytes);
    return path;
  }

  // Lists `path` into `lines`, probing or not, with what the walk leaves beside them.
  int List(const std::string& path, bool probe, arj::Summary& summary) {
    // Only the formatted lines are kept, and they are appended, so lines gathers across calls
    // unless a test clears it.
    archives::EntryList entries;
    const int result = arj::ListArjArchive(path, probe, entries, testing_support::Boxes(), summary);
    archives::AppendListingLines(entries, arj::FormatListingLine, lines);
    return result;
  }

  TempDir dir;
  std::vector<std::string> lines;
};

TEST_F(ArjListTest, LineHasTheFixedColumns) {
  CraftedMember member;
  member.name = "dir/sub/file.txt";
  member.data = std::string(1025, 'x');
  member.original_size = 4096;
  member.method = 1;
  const std::string path = Write(CraftArchive({member}));
  ASSERT_EQ(arj::ListArjArchive(path, lines, testing_support::Boxes()), 0);
  ASSERT_EQ(lines.size(), 1u);
  // Columns are packed size, original size, both again in Kb rounded up (1025 bytes give 2 Kb,
  // 4096 give 4), date and time to the minute, method name, then the name with its folders.
  EXPECT_EQ(lines[0], "    1025    4096     2 Kb     4 Kb 29/02/04 12:00 compr1 dir/sub/file.txt");
  EXPECT_EQ(lines[0].substr(kNameColumn), "dir/sub/file.txt");
  EXPECT_EQ(lines[0].substr(kInfoColumn, 6), "     2");
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

// The entries carry what the lines show, and what a line cannot: seconds, kind, the flag.
TEST_F(ArjListTest, EntriesCarryTheHeaderFields) {
  CraftedMember file;
  file.name = "dir/file.txt";
  file.data = std::string(1025, 'x');
  file.original_size = 4096;
  file.method = 2;
  CraftedMember garbled = file;
  garbled.name = "secret.bin";
  garbled.flags = 0x01;
  CraftedMember folder;
  folder.name = "dir";
  folder.file_type = 3;
  archives::EntryList entries;
  arj::Summary summary;
  ASSERT_EQ(arj::ListArjArchive(Write(CraftArchive({file, garbled, folder})), false, entries,
                                testing_support::Boxes(), summary),
            0);
  ASSERT_EQ(entries.size(), 3u);
  const archives::Entry& e = entries[0];
  EXPECT_EQ(e.name, "dir/file.txt");
  EXPECT_EQ(e.packed, 1025u);
  EXPECT_EQ(e.size, 4096u);
  EXPECT_EQ(e.method, 2);
  EXPECT_FALSE(e.enciphered);
  EXPECT_EQ(e.kind, archives::EntryKind::kFile);
  EXPECT_EQ(e.time.year, 2004);
  EXPECT_EQ(e.time.month, 2);
  EXPECT_EQ(e.time.day, 29);
  EXPECT_EQ(e.time.hour, 12);
  // The seconds survive in the entry even though the line shows only 12:00.
  EXPECT_EQ(e.time.second, 10);
  EXPECT_TRUE(entries[1].enciphered);
  // The enciphered flag outranks the method: this member has method 2 and still shows crypte at
  // offset 50.
  EXPECT_EQ(arj::FormatListingLine(entries[1]).substr(50, 6), "crypte");
  EXPECT_EQ(entries[2].kind, archives::EntryKind::kDirectory);
}

TEST_F(ArjListTest, MethodNamesKeepTheNameColumn) {
  struct Case {
    std::uint8_t method;
    std::uint8_t flags;
    const char* shown;
  };
  // Methods 0 to 4 have names and any other shows as mth with three digits; flag bit 0x01, alone
  // or inside 0x11, shows crypte whatever the method.
  const Case cases[] = {{0, 0, "stored"},   {1, 0, "compr1"}, {2, 0, "compr2"},
                        {3, 0, "compr3"},   {4, 0, "unknow"}, {7, 0, "mth007"},
                        {255, 0, "mth255"}, {1, 1, "crypte"}, {4, 0x11, "crypte"}};
  std::vector<CraftedMember> members;
  for (const Case& c : cases) {
    CraftedMember member;
    member.name = "m";
    member.method = c.method;
    member.flags = c.flags;
    members.push_back(member);
  }
  ASSERT_EQ(arj::ListArjArchive(Write(CraftArchive(members)), lines, testing_support::Boxes()), 0);
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(cases[i].shown);
    // Every method name is six characters followed by a space, so the name still starts at column
    // 57.
    EXPECT_EQ(lines[i].substr(kNameColumn - 7, 7), std::string(cases[i].shown) + " ");
    EXPECT_EQ(lines[i].substr(kNameColumn), "m");
  }
}

TEST_F(ArjListTest, ZeroSizesShowZeroKbAndTotalsAddUp) {
  CraftedMember empty;
  empty.name = "empty";
  CraftedMember one;
  one.name = "one";
  one.data = "1";
  CraftedMember big;
  big.name = "big";
  big.data = std::string(3000, 'b');
  big.original_size = 70000;
  arj::Summary summary;
  ASSERT_EQ(List(Write(CraftArchive({empty, one, big})), false, summary), 0);
  ASSERT_EQ(lines.size(), 3u);
  // Kb rounds up: 0 bytes stay 0 Kb, 1 byte is 1 Kb, 3000 bytes (2.93 Kb) show 3 Kb and 70000
  // (68.4 Kb) show 69 Kb.
  EXPECT_EQ(lines[0].substr(0, 34), "       0       0     0 Kb     0 Kb");
  EXPECT_EQ(lines[1].substr(0, 34), "       1       1     1 Kb     1 Kb");
  EXPECT_EQ(lines[2].substr(0, 34), "    3000   70000     3 Kb    69 Kb");
  EXPECT_EQ(summary.member_count, 3u);
  // Totals sum the packed sizes (0 + 1 + 3000) and the original sizes (0 + 1 + 70000) over the
  // members.
  EXPECT_EQ(summary.total_compressed, 3001u);
  EXPECT_EQ(summary.total_uncompressed, 70001u);
}

// Each member's sizes fit the header's 32 bits, their sums need not: two members of 3 GiB
// (as the headers claim; the listing does not read their data) total 6 GiB.
TEST_F(ArjListTest, TotalsAddUpPastFourGiB) {
  // 0xC0000000 is 3221225472; only the header field holds it, and the data stays 10 bytes.
  constexpr std::uint32_t kThreeGiB = 0xC0000000u;
  CraftedMember first;
  first.name = "first";
  first.data = std::string(10, 'a');
  first.original_size = kThreeGiB;
  CraftedMember second = first;
  second.name = "second";
  arj::Summary summary;
  ASSERT_EQ(List(Write(CraftArchive({first, second})), false, summary), 0);
  EXPECT_EQ(summary.member_count, 2u);
  // The two sizes add up to 6442450944, past 32 bits, so the expected value is multiplied as a
  // 64-bit number.
  EXPECT_EQ(summary.total_uncompressed, 2 * std::uint64_t{kThreeGiB});
  EXPECT_EQ(summary.total_compressed, 20u);
}

TEST_F(ArjListTest, UnixHostStoresAUnixTime) {
  CraftedMember member;
  member.name = "unix.txt";
  // With host_os 2, date_time is read as seconds since the epoch.
  member.host_os = 2;
  member.date_time = 1058178620;  // 2003-07-14 10:30:20 UTC
  ASSERT_EQ(arj::ListArjArchive(Write(CraftArchive({member})), lines, testing_support::Boxes()), 0);
  ASSERT_EQ(lines.size(), 1u);
  // Shown in local time: only the year and month are certain in every time zone.
  EXPECT_EQ(lines[0].substr(38, 5), "07/03");
}

TEST_F(ArjListTest, NamesFromOtherSystemsLoseBitSeven) {
  CraftedMember member;
  member.name = "caf\xE9.txt";
  member.host_os = 2;
  CraftedMember dos = member;
  dos.host_os = 0;
  ASSERT_EQ(
      arj::ListArjArchive(Write(CraftArchive({member, dos})), lines, testing_support::Boxes()), 0);
  ASSERT_EQ(lines.size(), 2u);
  // 0xE9 with bit 7 cleared is 0x69; the host_os 2 member shows that, while the host_os 0 copy
  // keeps 0xE9.
  EXPECT_EQ(lines[0].substr(kNameColumn), "caf\x69.txt");
  EXPECT_EQ(lines[1].substr(kNameColumn), "caf\xE9.txt");
}

TEST_F(ArjListTest, HeaderCrcErrorIsReportedAndTheWalkGoesOn) {
  CraftedMember first;
  first.name = "first";
  first.data = "abc";
  first.damage_header_crc = true;
  CraftedMember second;
  second.name = "second";
  const std::string path = Write(CraftArchive({first, second}));
  // The result is 1 for the error, yet the member with the bad CRC is still listed, so both lines
  // appear.
  EXPECT_EQ(arj::ListArjArchive(path, lines, testing_support::Boxes()), 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(kNameColumn), "second");
  const auto& boxes = scripted::Current().boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, kCaption);
  EXPECT_EQ(boxes[0].text, "Header CRC error! \n" + path);
  EXPECT_EQ(boxes[0].style, 0u);
  // The box has style 0 and belongs to the explorer window.
  EXPECT_EQ(boxes[0].owner, host::Owner::kExplorer);
}

TEST_F(ArjListTest, BadHeaderIsReportedAndTheWalkResumesAtTheNextHeader) {
  CraftedMember first;
  first.name = "first";
  first.data = "abc";
  CraftedMember second;
  second.name = "second";
  std::string bytes = CraftArchive({first, second});
  // The name follows 4 bytes of id and header size, then 30 bytes of fixed fields, so this offset
  // is the header's first byte.
  const std::size_t first_header = bytes.find("first") - 4 - 30;
  bytes[first_header] = 'X';  // its id is no longer 60 EA
  const std::string path = Write(bytes);
  EXPECT_EQ(arj::ListArjArchive(path, lines, testing_support::Boxes()), 1);
  // The walk skips the broken header and finds the next one, so only second is listed.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(kNameColumn), "second");
  const auto& boxes = scripted::Current().boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Bad header \n" + path);
}

TEST_F(ArjListTest, OversizedHeaderIsABadHeader) {
  CraftedMember member;
  member.name = "x";
  std::string bytes = CraftArchive({member});
  // Same count back to the header start; the two size bytes follow the two id bytes, low byte
  // first.
  const std::size_t header = bytes.find('x') - 30 - 4;
  bytes[header + 2] = static_cast<char>(0x29);  // 2601
  bytes[header + 3] = static_cast<char>(0x0A);
  const std::string path = Write(bytes);
  // The oversized header is treated like one with a bad id, and no member is listed.
  EXPECT_EQ(arj::ListArjArchive(path, lines, testing_support::Boxes()), 1);
  EXPECT_TRUE(lines.empty());
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].text, "Bad header \n" + path);
}

TEST_F(ArjListTest, TruncatedArchiveIsReportedOnce) {
  CraftedMember first;
  first.name = "first";
  first.data = std::string(500, 'a');
  CraftedMember second;
  second.name = "second";
  second.data = "b";
  const std::string whole = CraftArchive({first, second});
  // The cut falls 200 bytes after the start of the first name, inside its 500 data bytes: the
  // first member still lists, then the early end is reported in a single box.
  const std::string path = Write(whole.substr(0, whole.find("first") + 200));
  EXPECT_EQ(arj::ListArjArchive(path, lines, testing_support::Boxes()), 1);
  EXPECT_EQ(lines.size(), 1u);
  const auto& boxes = scripted::Current().boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Can't read file or unexpected end of file \n" + path);
}

TEST_F(ArjListTest, OverlongNameIsCutAndOverlongCommentIgnored) {
  CraftedMember long_name;
  long_name.name = std::string(600, 'n');
  CraftedMember long_comment;
  long_comment.name = "after";
  long_comment.comment = std::string(2500, 'c');
  ASSERT_EQ(arj::ListArjArchive(Write(CraftArchive({long_name, long_comment})), lines,
                                testing_support::Boxes()),
            0);
  ASSERT_EQ(lines.size(), 2u);
  // The 600-character name keeps kNameBufferSize - 1 characters; the 2500-character comment is
  // skipped and its member still lists as after.
  EXPECT_EQ(lines[0].substr(kNameColumn), std::string(arj::kNameBufferSize - 1, 'n'));
  EXPECT_EQ(lines[1].substr(kNameColumn), "after");
}

TEST_F(ArjListTest, MissingArchiveCannotBeOpened) {
  const std::string path = dir.File("absent.arj");
  // A missing file gets one box and result 1.
  EXPECT_EQ(arj::ListArjArchive(path, lines, testing_support::Boxes()), 1);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].text, "Can't open : \n" + path);
}

// The main header is looked for up to offset 25000, so that a stub may precede it.
TEST_F(ArjListTest, SearchRangeForTheMainHeader) {
  struct Case {
    std::size_t prefix;
    bool found;
  };
  CraftedMember member;
  member.name = "inside";
  // 25000 is the last prefix length at which the header is still found; one byte more and it is
  // missed.
  for (const Case c : {Case{0, true}, Case{24990, true}, Case{25000, true}, Case{25001, false},
                       Case{25010, false}}) {
    SCOPED_TRACE(c.prefix);
    scripted::Reset();
    lines.clear();
    // A stub full of false starts: ids followed by sizes that do not check out.
    std::string stub;
    while (stub.size() < c.prefix) stub += std::string("\x60\xEA\x05\x00stub", 8);
    stub.resize(c.prefix);
    const std::string path = Write(stub + CraftArchive({member}), "sfx.exe");
    const int result = arj::ListArjArchive(path, lines, testing_support::Boxes());
    if (c.found) {
      EXPECT_EQ(result, 0);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].substr(kNameColumn), "inside");
      EXPECT_TRUE(scripted::Current().boxes.empty());
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(lines.empty());
      ASSERT_EQ(scripted::Current().boxes.size(), 1u);
      EXPECT_EQ(scripted::Current().boxes[0].text, path + " \nis Not an ARJ archive ");
    }
  }
}

TEST_F(ArjListTest, ProbeStaysSilentWhenThereIsNoArchive) {
  // 30000 bytes with no header reach past the search range: probing returns -1 and sets not_arj
  // without a box.
  const std::string path = Write(std::string(30000, 'z'), "other.exe");
  arj::Summary summary;
  EXPECT_EQ(List(path, true, summary), -1);
  EXPECT_TRUE(summary.not_arj);
  EXPECT_TRUE(scripted::Current().boxes.empty());

  CraftedMember member;
  // A default member behind a 100-byte stub is found; lines holds just its line because the first
  // call added none.
  const std::string good = Write(std::string(100, 'z') + CraftArchive({member}), "good.exe");
  EXPECT_EQ(List(good, true, summary), 0);
  EXPECT_FALSE(summary.not_arj);
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace

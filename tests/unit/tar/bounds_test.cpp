// Sizes taken from the archive never ask for absurd allocations, and 64-bit sizes stay exact.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "archive_events.h"
#include "archives/tar/tar_add.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "platform/host.h"
#include "tar_test_support.h"

namespace {

using tar_test::Member;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Text of the box shown when a size from the archive is too large to allocate.
constexpr const char* kNoMemoryText = "I can't allocate memory !  \n \n \n";

void Rechecksum(std::string& header) {
  // The checksum is computed with its own 8 bytes counted as spaces.
  std::memset(&header[148], ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : header) sum += c;
  char text[8];
  // The largest sum, 512 × 255 = 130,560, is under 8^6, so six octal digits always fit. `snprintf`
  // adds a NUL as the seventh byte, and the eighth byte stays a space.
  std::snprintf(text, sizeof text, "%06o", sum);
  std::memcpy(&header[148], text, 7);
}

// An 'L' record whose size field asks for 8 GiB of name.
std::string AbsurdLongNameArchive() {
  Member record{"././@LongLink", "", 'L'};
  std::string header = tar_test::HeaderBlock(record);
  // Eleven octal 7s are 8^11 − 1 = 8,589,934,591 bytes.
  std::memcpy(&header[124], "77777777777 ", 12);
  Rechecksum(header);
  std::string bytes = tar_test::MemberBlocks(Member{"before.txt", "b"});
  // The block of 'n' gives the 'L' record some real data, so only its size field is wrong.
  bytes += header + std::string(512, 'n');
  bytes += tar_test::MemberBlocks(Member{"after.txt", "a"});
  // Padding to a whole record keeps the other record checks from coming into play.
  return tar_test::PadToRecord(bytes);
}

class TarBounds : public tar_test::TarTest {};

TEST_F(TarBounds, AbsurdLongNameEndsTheListingCleanly) {
  const std::string archive = Path("l.tar");
  WriteFile(archive, AbsurdLongNameArchive());
  const auto lines = tar_test::ListLines(archive);
  // The listing stops at the bad record: "before.txt" is shown and "after.txt" is never reached.
  EXPECT_EQ(tar_test::Names(lines), std::vector<std::string>{"before.txt"});
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana_TAR error");
  EXPECT_EQ(scripted::Current().boxes[0].text, kNoMemoryText);
}

TEST_F(TarBounds, AbsurdLongNameStopsAddAndDeleteWithoutWriting) {
  const std::string archive = Path("l.tar");
  const std::string before = AbsurdLongNameArchive();
  WriteFile(archive, before);
  archives::EntryList entries = tar_test::ListEntries(archive);
  WriteFile(Path("new.txt"), "new");
  tar::TarAddPath(testing_support::TestSession(), archive, Path("new.txt"), entries,
                  testing_support::AddWithSettings(), testing_support::Boxes());
  // The delete finds the bad record and returns 0 without writing.
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "after.txt",
                                 testing_support::Boxes()),
            0);
  // The add and the delete both leave the file unchanged.
  EXPECT_EQ(ReadFile(archive), before);
  InFolder("out", [&] {
    tar::TarExtractAll(testing_support::TestSession(), archive, testing_support::HereWithSettings(),
                       testing_support::Boxes());
  });
  // Extraction gets the member before the bad record and stops there.
  EXPECT_EQ(ReadFile(Path("out/before.txt")), "b");
  EXPECT_FALSE(testing_support::FileExists(Path("out/after.txt")));
}

TEST_F(TarBounds, EndlessSparseMapIsRefused) {
  // A sparse header followed by more extension blocks than any real file needs.
  Member sparse{"holes.bin", "", 'S'};
  std::string header = tar_test::HeaderBlock(sparse);
  // The first sparse entry at byte 386: offset 0, 512 (octal 1000) bytes. The flag at byte 482
  // says extension blocks follow.
  std::memcpy(&header[386], "00000000000 00000001000 ", 24);
  header[482] = 1;
  Rechecksum(header);
  std::string extension(512, '\0');
  // 21 entries of 24 bytes fill 504 bytes, and the flag at byte 504 chains to another block.
  for (int i = 0; i < 21; ++i)
    std::memcpy(&extension[static_cast<std::size_t>(i) * 24], "00000000000 00000001000 ", 24);
  extension[504] = 1;
  std::string bytes = header;
  // Two blocks past `kMaxSparseEntries` / 21, so the entries total at least 22 more than the
  // limit.
  const std::size_t blocks = tar::kMaxSparseEntries / 21 + 2;
  bytes.reserve(bytes.size() + blocks * 512);
  for (std::size_t i = 0; i < blocks; ++i) bytes += extension;
  const std::string archive = Path("s.tar");
  WriteFile(archive, tar_test::PadToRecord(bytes));
  tar_test::ListLines(archive);
  // Listing does not walk the sparse map, so the archive is not marked invalid.
  ASSERT_FALSE(testing_support::TestSession().archive_invalid);
  scripted::Reset();
  InFolder("out", [&] {
    tar::TarExtractAll(testing_support::TestSession(), archive, testing_support::HereWithSettings(),
                       testing_support::Boxes());
  });
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].text, kNoMemoryText);
  // Extraction refuses the map before creating the output file.
  EXPECT_FALSE(testing_support::FileExists(Path("out/holes.bin")));
}

TEST_F(TarBounds, MembersAbove4GiBKeepTheirSize) {
  // Headers only: the data is missing, so the listing ends with the recovery question.
  Member five{"five.bin", ""};
  // 5 × 2^30 is octal 50000000000, which still fits in eleven digits.
  five.size_field = 5368709120;  // 5 GiB in octal digits
  Member nine{"nine.bin", ""};
  std::string nine_header = tar_test::HeaderBlock(nine);
  // 9 GiB does not fit eleven octal digits: base-256, as GNU tar writes it.
  std::string field(12, '\0');
  field[0] = static_cast<char>(0x80);
  // 9 × 2^30 is octal 110000000000, twelve digits.
  const std::uint64_t nine_gib = 9ull << 30;
  // Big-endian value in the field's last 8 bytes, with 0x80 in byte 0 as the base-256 marker.
  for (int i = 0; i < 8; ++i) field[11 - i] = static_cast<char>((nine_gib >> (8 * i)) & 0xFF);
  std::memcpy(&nine_header[124], field.data(), 12);
  Rechecksum(nine_header);
  for (const std::string& header : {tar_test::HeaderBlock(five), nine_header}) {
    scripted::Reset();
    const std::string archive = Path("big.tar");
    WriteFile(archive, tar_test::PadToRecord(header));
    const auto lines = tar_test::ListLines(archive);
    ASSERT_EQ(lines.size(), 1u);
    const std::uint64_t expected = header == nine_header ? nine_gib : 5368709120ull;
    EXPECT_EQ(lines[0], tar::FormatListingLine(expected, 1078495620,
                                               header == nine_header ? "nine.bin" : "five.bin"));
    // The session's byte total keeps the full 64-bit size, not a 32-bit remainder.
    EXPECT_EQ(testing_support::TestSession().byte_total, expected);
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);  // the recovery question
  }
}

// The bytes of a ustar name prefix sit where an old-GNU sparse header keeps its flag: they
// never make the reader take data blocks for extension blocks.
TEST_F(TarBounds, IsExtendedCountsOnlyForSparseMembers) {
  std::string header = tar_test::HeaderBlock(Member{"file.txt", std::string(600, 'd')});
  // Byte 482 is the old-GNU extension flag for sparse members. On a regular member it must not
  // make the reader treat the next blocks as sparse extensions.
  header[482] = 'p';
  Rechecksum(header);
  std::string bytes = header + std::string(600, 'd');
  // 600 bytes take data blocks 1 and 2; "next.txt" starts at block 3.
  bytes.resize(512 * 3, '\0');
  bytes += tar_test::MemberBlocks(Member{"next.txt", "n"});
  const std::string archive = Path("p.tar");
  WriteFile(archive, tar_test::PadToRecord(bytes));
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"file.txt", "next.txt"}));
  InFolder("out", [&] {
    tar::TarExtractAll(testing_support::TestSession(), archive, testing_support::HereWithSettings(),
                       testing_support::Boxes());
  });
  // The data blocks are read as file content, not consumed as extension blocks.
  EXPECT_EQ(ReadFile(Path("out/file.txt")), std::string(600, 'd'));
  EXPECT_EQ(ReadFile(Path("out/next.txt")), "n");
}

}  // namespace

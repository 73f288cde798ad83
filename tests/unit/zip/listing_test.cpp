/*
 * Checks how zip::EntryOf and zip::FormatListingLine turn a zip::Member into a listing entry and a
 * fixed-column text line. Every member comes from MakeMember, so all share one date that shows as
 * "14/07/03 10:30". Each line holds the compressed size (columns 0-7) and the uncompressed size
 * (8-15), then both sizes in Kb rounded up, then the date, a six-letter method name and, from
 * column 57, the name. The column tests pin these offsets, because other code reads the sizes and
 * the name by position.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "archives/zip/zip_internal.h"
#include "zip_test_helpers.h"

namespace {

using zip_testing::kDate2003;
using zip_testing::kTime103020;

// All members get the same date and time, so every expected line can spell out one fixed date
// column.
zip::Member MakeMember(std::uint64_t compressed, std::uint64_t uncompressed, std::uint8_t method,
                       std::uint8_t flags, const std::string& name) {
  zip::Member m;
  m.compressed_size = compressed;
  m.uncompressed_size = uncompressed;
  m.method = method;
  m.flags = flags;
  m.date = kDate2003;
  m.time = kTime103020;
  m.name = name;
  return m;
}

TEST(ZipListingEntry, CarriesTheHeaderFields) {
  // compressed_size becomes `packed` and uncompressed_size becomes `size`; the method number
  // passes through unchanged.
  const archives::Entry e = zip::EntryOf(MakeMember(1024, 2049, 8, 0, "dir/sub/k.bin"));
  EXPECT_EQ(e.name, "dir/sub/k.bin");
  EXPECT_EQ(e.packed, 1024u);
  EXPECT_EQ(e.size, 2049u);
  EXPECT_EQ(e.method, 8);
  EXPECT_FALSE(e.enciphered);
  EXPECT_EQ(e.kind, archives::EntryKind::kFile);
  EXPECT_EQ(e.time.year, 2003);
  EXPECT_EQ(e.time.month, 7);
  EXPECT_EQ(e.time.day, 14);
  EXPECT_EQ(e.time.hour, 10);
  EXPECT_EQ(e.time.minute, 30);
  EXPECT_EQ(e.time.second, 20);
  // Flag bit 0 alone marks the entry enciphered, whatever the method.
  EXPECT_TRUE(zip::EntryOf(MakeMember(0, 0, 8, 1, "x")).enciphered);
  // A name ending in '/' makes a directory entry.
  EXPECT_EQ(zip::EntryOf(MakeMember(0, 0, 0, 0, "dir/")).kind, archives::EntryKind::kDirectory);
}

TEST(ZipListingLine, TableOfCases) {
  struct Case {
    zip::Member member;
    const char* line;
  };
  // The Kb columns round up: 1025 gives 2 Kb, 2049 gives 3 Kb, 10 gives 1 Kb and 0 gives 0 Kb.
  // Methods 2 and 5 both list as "reduce", and 9 and 12 both list as "unknow".
  const Case cases[] = {
      {MakeMember(1025, 1025, 0, 0, "k1025.bin"),
       "    1025    1025     2 Kb     2 Kb 14/07/03 10:30 stored k1025.bin"},
      {MakeMember(0, 0, 0, 0, "empty.txt"),
       "       0       0     0 Kb     0 Kb 14/07/03 10:30 stored empty.txt"},
      {MakeMember(1024, 2049, 8, 0, "dir/sub/k.bin"),
       "    1024    2049     1 Kb     3 Kb 14/07/03 10:30 deflat dir/sub/k.bin"},
      {MakeMember(66, 76, 1, 0, "TEST1.XML"),
       "      66      76     1 Kb     1 Kb 14/07/03 10:30 shrink TEST1.XML"},
      {MakeMember(10, 20, 2, 0, "r"), "      10      20     1 Kb     1 Kb 14/07/03 10:30 reduce r"},
      {MakeMember(10, 20, 5, 0, "r"), "      10      20     1 Kb     1 Kb 14/07/03 10:30 reduce r"},
      {MakeMember(10, 20, 6, 6, "i"), "      10      20     1 Kb     1 Kb 14/07/03 10:30 Implod i"},
      {MakeMember(10, 20, 7, 0, "t"), "      10      20     1 Kb     1 Kb 14/07/03 10:30 Tokeni t"},
      {MakeMember(10, 20, 9, 0, "d64"),
       "      10      20     1 Kb     1 Kb 14/07/03 10:30 unknow d64"},
      {MakeMember(10, 20, 12, 0, "bz"),
       "      10      20     1 Kb     1 Kb 14/07/03 10:30 unknow bz"},
      {MakeMember(10, 20, 8, 1, "secret.txt"),
       "      10      20     1 Kb     1 Kb 14/07/03 10:30 crypte secret.txt"},
      {MakeMember(10, 20, 99, 9, "aes.txt"),
       "      10      20     1 Kb     1 Kb 14/07/03 10:30 crypte aes.txt"},
      {MakeMember(1, 1, 0, 0, "name with spaces.txt"),
       "       1       1     1 Kb     1 Kb 14/07/03 10:30 stored name with spaces.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(zip::FormatListingLine(c.member), c.line);
}

// The explorer reads sizes from columns 0-7 and 8-15, the info from 16 and the name from 57.
TEST(ZipListingLine, KeepsTheExplorerColumns) {
  zip::Member m = MakeMember(9599, 40000, 8, 2, "dir/text40k.txt");
  m.date = static_cast<std::uint16_t>((45 << 9) | (12 << 5) | 31);  // 2025-12-31
  // DOS time: hour in bits 11-15, minute in bits 5-10, and seconds divided by two in bits 0-4, so
  // 29 means 58 seconds, which the listing drops.
  m.time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
  const std::string line = zip::FormatListingLine(m);
  EXPECT_EQ(std::strtoul(line.substr(0, 8).c_str(), nullptr, 10), 9599u);
  EXPECT_EQ(std::strtoul(line.substr(8, 8).c_str(), nullptr, 10), 40000u);
  // 41 characters, columns 16-56: two 9-wide Kb fields (9599 rounds up to 10, 40000 to 40), the
  // date, the method and the space before the name.
  EXPECT_EQ(line.substr(16, 41), "    10 Kb    40 Kb 31/12/25 23:59 deflat ");
  EXPECT_EQ(line.substr(57), "dir/text40k.txt");
}

// A size past 4 GiB keeps all its digits: only the columns whose number needs it widen.
TEST(ZipListingLine, SizesBeyond4GiBWidenOnlyTheirColumns) {
  // 4831838208 needs 10 digits, so it runs straight on from the 8-wide compressed field. Its Kb
  // value, 4718592 exactly, also takes more than its field's width. The 4700000 field keeps its
  // usual width.
  EXPECT_EQ(zip::FormatListingLine(MakeMember(4700000, 4831838208u, 8, 0, "zeros")),
            std::string(" 4700000") + "4831838208" + "  4590 Kb" +
                "4718592 Kb 14/07/03 10:30 deflat zeros");
}

TEST(ZipListingLine, LongestNameIsKeptWhole) {
  // A name of the largest length kNameMax allows must come back whole from column 57.
  const std::string name(zip::kNameMax, 'n');
  EXPECT_EQ(zip::FormatListingLine(MakeMember(1, 1, 0, 0, name)).substr(57), name);
}

}  // namespace

/*
 * Checks the fixed-width line the tar lister prints for each member: the byte count right-aligned
 * in eight columns, the kilobytes rounded up in five, " Kb ", a day/month/two-digit-year date with
 * hours and minutes, and the name at a fixed column. The table test calls FormatListingLine
 * directly. The fixture tests copy or build real archives in the TarTest folder and list them
 * through tar_test helpers. They then compare the lines, the structured entries, the shared test
 * session counters and the message boxes left by the listing.
 */
#include <gtest/gtest.h>

#include "archive_events.h"
#include "archives/tar/tar_list.h"
#include "platform/host.h"
#include "tar_test_support.h"

namespace {

using tar_test::Member;

// Kilobytes are rounded up, so 1024 gives 1 and 1025 gives 2, and 99999999 / 1024 = 97656.25 gives
// 97657. Fields only widen and never truncate: at 5368709120 bytes the 10-digit count and the
// 7-digit 5242880 fill their columns, so no space is left between them. 4102444800 shows the
// two-digit year wrapping to 00.
TEST(TarListingLine, Table) {
  struct Case {
    std::uint64_t size;
    std::int64_t mtime;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, "epoch.txt", "       0     0 Kb 01/01/70 00:00 epoch.txt"},
      {1, 1078495620, "one.bin", "       1     1 Kb 05/03/04 14:07 one.bin"},
      {1024, 1078495620, "k1024.bin", "    1024     1 Kb 05/03/04 14:07 k1024.bin"},
      {1025, 1078495620, "k1025.bin", "    1025     2 Kb 05/03/04 14:07 k1025.bin"},
      {13, 925560000, "a/b/c.txt", "      13     1 Kb 01/05/99 12:00 a/b/c.txt"},
      {0, 1078495620, "dir/", "       0     0 Kb 05/03/04 14:07 dir/"},
      {99999999, 1078495620, "big", "99999999 97657 Kb 05/03/04 14:07 big"},
      // 100,000,000 bytes and more widen the first field.
      {100000000, 1078495620, "bigger", "100000000 97657 Kb 05/03/04 14:07 bigger"},
      // A member above 4 GiB keeps its exact size; both figures widen.
      {5368709120ull, 1078495620, "huge", "53687091205242880 Kb 05/03/04 14:07 huge"},
      {0, 4102444800, "y2100", "       0     0 Kb 01/01/00 00:00 y2100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tar::FormatListingLine(c.size, c.mtime, c.name), c.expected);
  }
  // In "      13     1 Kb 05/03/04 14:07 x" the name follows 8 + 1 + 5 + 4 + 8 + 1 + 5 + 1 = 33
  // characters. That is the column kListingNameColumn must name for normal-width fields.
  EXPECT_EQ(tar::FormatListingLine(13, 1078495620, "x").find('x'), tar::kListingNameColumn);
}

// Gives the listing tests TarTest's setup and helpers such as CopyFixture and Path.
class TarListing : public tar_test::TarTest {};

TEST_F(TarListing, ListsTheUstarFixtureWithTotals) {
  // Lines come in archive order. The hard link and the directories show size 0 however their
  // headers are filled.
  const auto lines = tar_test::ListLines(CopyFixture("tar_ustar_basic.tar"));
  const std::vector<std::string> expected = {
      "      13     1 Kb 05/03/04 14:07 hello.txt",
      "       0     0 Kb 05/03/04 14:07 hardlink_to_hello.txt",
      "       0     0 Kb 05/03/04 14:07 empty.txt",
      "       1     1 Kb 05/03/04 14:07 one.bin",
      "    1024     1 Kb 05/03/04 14:07 k1024.bin",
      "    1025     2 Kb 05/03/04 14:07 k1025.bin",
      "       0     0 Kb 05/03/04 14:07 dir/",
      "       0     0 Kb 05/03/04 14:07 dir/sub/",
      "      55     1 Kb 05/03/04 14:07 dir/sub/lines.txt",
  };
  EXPECT_EQ(lines, expected);
  // A second copy of the fixture is listed to get the structured entries behind the lines, in the
  // same order.
  const archives::EntryList entries = tar_test::ListEntries(CopyFixture("tar_ustar_basic.tar"));
  ASSERT_EQ(entries.size(), expected.size());
  EXPECT_EQ(entries[0].size, 13u);
  EXPECT_EQ(entries[0].packed, 13u);
  EXPECT_EQ(entries[0].kind, archives::EntryKind::kFile);
  // Index 1 is hardlink_to_hello.txt and index 6 is "dir/", following the expected lines above.
  EXPECT_EQ(entries[1].kind, archives::EntryKind::kLink);
  EXPECT_EQ(entries[6].kind, archives::EntryKind::kDirectory);
  EXPECT_EQ(entries[0].time.year, 2004);
  // 1078495620 is 17974927 whole minutes, so the seconds field must be 0. The 14:07 in the line
  // hides it.
  EXPECT_EQ(entries[0].time.second, 1078495620 % 60);
  // Both fixture listings in this test run against one TestSession, yet it ends with 9 entries and
  // 2118 bytes. The hard link and the three zero-size entries add nothing to the byte total.
  EXPECT_EQ(testing_support::TestSession().entry_count, 9u);
  EXPECT_EQ(testing_support::TestSession().byte_total, 13u + 1 + 1024 + 1025 + 55);
  EXPECT_FALSE(testing_support::TestSession().archive_invalid);
  EXPECT_EQ(testing_support::TestSession().listing_level, 1);
  // A clean listing raises no message box.
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(TarListing, MtimeZeroListsAsNewYear1970) {
  const auto lines = tar_test::ListLines(CopyFixture("tar_mtime_epoch.tar"));
  ASSERT_EQ(lines.size(), 1u);
  // An mtime of 0 must format as the first minute of 1970, not as an empty or error date.
  EXPECT_EQ(lines[0], "       0     0 Kb 01/01/70 00:00 epoch.txt");
}

// A 150-byte name only survives through the long-name record. Built without one (second archive),
// the listing shows just the first 99 characters.
TEST_F(TarListing, LongNameRecordGivesTheFullName) {
  const std::string name(150, 'n');
  Member with_record{name, "data", '0'};
  with_record.long_name_record = true;
  const std::string archive = Path("long.tar");
  testing_support::WriteFile(archive, tar_test::BuildArchive({with_record}));
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)), std::vector<std::string>{name});

  testing_support::WriteFile(archive, tar_test::BuildArchive({Member{name, "data", '0'}}));
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            std::vector<std::string>{std::string(99, 'n')});
}

// The link's header claims 321 bytes with no data written after it. The listing still shows 0, and
// the line after the target is read as the link.
TEST_F(TarListing, HardLinkListsWithSizeZeroWhateverItsSizeField) {
  Member link{"link.txt", "", '1', "target.txt"};
  link.size_field = 321;
  const std::string archive = Path("link.tar");
  testing_support::WriteFile(archive,
                             tar_test::BuildArchive({Member{"target.txt", "abc"}, link}));
  const auto lines = tar_test::ListLines(archive);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "       0     0 Kb 05/03/04 14:07 link.txt");
}

// Listing an archive that carries the read-only attribute leaves it with that bit cleared.
TEST_F(TarListing, ClearsTheReadOnlyAttribute) {
  const std::string archive = CopyFixture("tar_ustar_basic.tar");
  ASSERT_TRUE(host::WriteAttributes(archive, host::kAttrReadOnly));
  tar_test::ListLines(archive);
  EXPECT_EQ(host::ReadAttributes(archive) & host::kAttrReadOnly, 0u);
}

}  // namespace

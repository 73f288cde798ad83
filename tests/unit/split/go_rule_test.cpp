/*
 * Checks the rule that turns the split dialog's choice into a piece size in Kb, and how SplitGo
 * acts on that size. GoPieceSize takes the preset unless "Other Kb" is chosen. In that case it
 * accepts only a typed whole number above 10 that fits an unsigned 32-bit value, with surrounding
 * spaces allowed. It returns zero to refuse. SplitGo answers a refusal with a warning box and
 * writes no piece; otherwise it splits with the chosen size and the delete-input flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "split/split.h"
#include "split_fixture.h"

namespace {

using split_testing::SplitTest;

// One row of the table: the dialog's state, the text in the size field, and the size GoPieceSize
// must return for them.
struct GoCase {
  bool other_size;
  unsigned preset_kb;
  const char* typed;
  unsigned expected;  // 0: "Bad split size"
};

TEST(GoPieceSize, CountsOnlyValidSizesAboveTen) {
  const std::vector<GoCase> cases = {
      {false, 355, "", 355},
      {false, 710, "5", 710},  // a preset ignores the field
      {false, 1420, "", 1420},
      {false, 2840, "", 2840},
      {true, 0, "10", 0},
      {true, 0, "11", 11},
      {true, 0, "0", 0},
      {true, 0, "", 0},
      {true, 0, "abc", 0},
      {true, 0, "12x", 0},
      {true, 0, "-20", 0},
      {true, 0, " 700 ", 700},
      {true, 0, "4294967295", 4294967295u},
      {true, 0, "4294967296", 0},  // does not fit the field's number
      {true, 1420, "9", 0},        // with "Other Kb" the preset no longer counts
  };
  // SCOPED_TRACE adds the typed text to any failure message, since many rows share the same
  // expected zero and would otherwise be hard to tell apart.
  for (const GoCase& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    EXPECT_EQ(split::GoPieceSize(c.other_size, c.preset_kb, c.typed), c.expected);
  }
}

TEST_F(SplitTest, GoWithTenTypedShowsBadSplitSizeAndWritesNothing) {
  const std::string source = work_.File("ten.bin");
  testing_support::WriteFile(source, std::string(50'000, 'a'));
  split::Choice choice;
  choice.other_size = true;

  EXPECT_EQ(split::SplitGo(choice, source, "10").code, split::kSplitBadSize);

  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  const auto& box = scripted::Current().boxes[0];
  EXPECT_EQ(box.caption, "Split message");
  EXPECT_EQ(box.text, "Bad split size");
  EXPECT_EQ(box.style, host::kBoxOk | host::kBoxIconWarning);
  EXPECT_FALSE(testing_support::FileExists(source + "1.spt"));
}

TEST_F(SplitTest, GoWithElevenTypedSplits) {
  const std::string source = work_.File("eleven.bin");
  testing_support::WriteFile(source, std::string(50'000, 'a'));
  split::Choice choice;
  choice.other_size = true;

  EXPECT_EQ(split::SplitGo(choice, source, "11").code, split::kSplitDone);

  EXPECT_TRUE(scripted::Current().boxes.empty());
  EXPECT_EQ(split_testing::ReadRawPiece(source + "1.spt").data.size(), 11u * 1024);
  // 11 Kb is 11,264 bytes, so 50,000 bytes fill four pieces (45,056 bytes) and piece 5 holds the
  // remaining 4,944.
  EXPECT_EQ(split_testing::ReadRawPiece(source + "5.spt").data.size(), 50'000u - 4 * 11264);
}

TEST_F(SplitTest, GoWithAPresetUsesTheSettingsAndTheDeleteInputFlag) {
  const std::string source = work_.File("preset.bin");
  testing_support::WriteFile(source, std::string(400'000, 'b'));
  split::Choice choice;
  choice.piece_kb = 355;
  choice.delete_input = true;

  EXPECT_EQ(split::SplitGo(choice, source, "").code, split::kSplitDone);

  EXPECT_EQ(split_testing::ReadRawPiece(source + "1.spt").data.size(), 355u * 1024);
  // 355 Kb is 363,520 bytes, so the second piece holds the remaining 36,480 bytes.
  EXPECT_EQ(split_testing::ReadRawPiece(source + "2.spt").data.size(), 400'000u - 355 * 1024);
  EXPECT_FALSE(testing_support::FileExists(source));
}

TEST(SplitChoice, StartsWith1420KbAndNoFlags) {
  const split::Choice choice;
  EXPECT_EQ(choice.piece_kb, 1420u);
  EXPECT_FALSE(choice.other_size);
  EXPECT_FALSE(choice.delete_input);
}

}  // namespace

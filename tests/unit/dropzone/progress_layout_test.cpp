/*
 * Checks the layout sums behind the progress bar, the status bar parts and the help window text,
 * with no window involved.
 */
#include <gtest/gtest.h>

#include "shell/help_text.h"
#include "shell/progress_layout.h"

namespace {

TEST(ProgressLayout, SplitsTheBarAtThePercentage) {
  struct Case {
    bool explorer;
    int percent;
    int right;
    int fill;
    const char* text;
  };
  // Client 400 x 20; the text measures 30 x 12.
  for (const Case& c : {Case{false, 0, 200, 0, "  0%"}, Case{false, 100, 200, 199, "100%"},
                        Case{false, 50, 200, 99, " 50%"}, Case{true, 50, 100, 49, " 50%"},
                        Case{true, 7, 100, 6, "  7%"}}) {
    // In every case the filled part ends at (right - 1) * percent / 100 in integer division: 199 *
    // 50 / 100 = 99, and in the explorer's half-width bar 99 * 7 / 100 = 6.
    const auto layout = shell::LayoutProgress(400, 20, c.explorer, c.percent, 30, 12);
    EXPECT_EQ(layout.whole.left, 1);
    EXPECT_EQ(layout.whole.top, 3);
    EXPECT_EQ(layout.whole.bottom, 19);
    EXPECT_EQ(layout.whole.right, c.right);
    EXPECT_EQ(layout.filled.left, 1);
    EXPECT_EQ(layout.filled.right, c.fill);
    EXPECT_EQ(layout.rest.left, c.fill);
    EXPECT_EQ(layout.rest.right, c.right);
    EXPECT_EQ(layout.text, c.text);
    // The text is centred in the bar's width, (200 - 1 - 30) / 2 + 1 = 85, and in its height of 19
    // - 3 = 16 rows, (16 - 12) / 2 + 3 = 5.
    EXPECT_EQ(layout.text_x, (c.right - 1 - 30) / 2 + 1);
    EXPECT_EQ(layout.text_y, (16 - 12) / 2 + 3);
  }
}

TEST(StatusParts, LeaveRoomForTheDestinationText) {
  const auto parts = shell::LayoutStatusParts(370, 6, 110);
  EXPECT_EQ(parts.third, 370);
  EXPECT_EQ(parts.second, 370 - 6 - 8);
  // Counting from the right: 370, then 370 - 6 - 8 = 356, then 356 - 8 - 110 = 238.
  EXPECT_EQ(parts.first, 370 - 6 - 8 - 8 - 110);
}

TEST(HelpText, TheSetupContextHasItsOwnPage) {
  EXPECT_NE(shell::HelpText(shell::kSetupHelpContext), shell::HelpText(0));
  EXPECT_EQ(shell::HelpText(0), shell::HelpText(12345));
  EXPECT_NE(shell::HelpText(shell::kSetupHelpContext).find("setup dialog"), std::string::npos);
}

TEST(HelpText, AHelpFileShowsWithWindowsLineEnds) {
  struct Case {
    const char* file;
    const char* shown;
  };
  for (const Case& c : {Case{"Explorer\n====\n\nBrowses", "Explorer\r\n====\r\n\r\nBrowses"},
                        Case{"kept\r\nas is\r\n", "kept\r\nas is\r\n"},
                        Case{"\n", "\r\n"},
                        Case{"", ""}}) {
    EXPECT_EQ(shell::WithWindowsLineEnds(c.file), c.shown);
  }
}

}  // namespace

/*
 * Drives the console split command, which takes the size as typed text, the source path and the
 * delete-input flag. It reports through its return code: 0 for a completed split, 2 for a size the
 * dialog would also refuse, and 1 for other failures. Each written piece path goes to the scripted
 * host's log in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "split/split.h"
#include "split/split_console.h"
#include "split_fixture.h"

namespace {

using split_testing::SplitTest;
using testing_support::FileExists;
using testing_support::WriteFile;

TEST_F(SplitTest, ConsoleSplitListsThePiecesWrittenAndKeepsTheInput) {
  const std::string source = work_.File("movie.avi");
  WriteFile(source, std::string(25'000, 'm'));

  EXPECT_EQ(split_console::RunSplitCommand("11", source, false), 0);

  EXPECT_EQ(scripted::Current().log,
            (std::vector<std::string>{source + "1.spt", source + "2.spt", source + "3.spt"}));
  EXPECT_TRUE(FileExists(source));
  // 25,000 bytes at 11,264 bytes per piece give two full pieces and 2,472 bytes in piece 3.
  EXPECT_EQ(split_testing::ReadRawPiece(source + "3.spt").data.size(), 25'000u - 2 * 11264);
}

TEST_F(SplitTest, ConsoleDeleteInputRemovesTheSourceAfterTheSplit) {
  const std::string source = work_.File("movie.avi");
  WriteFile(source, std::string(25'000, 'm'));

  EXPECT_EQ(split_console::RunSplitCommand("11", source, true), 0);

  EXPECT_FALSE(FileExists(source));
  EXPECT_EQ(scripted::Current().log.size(), 3u);
}

TEST_F(SplitTest, ConsoleRefusesABadSizeWithTheDialogsMessage) {
  const std::string source = work_.File("movie.avi");
  WriteFile(source, std::string(25'000, 'm'));
  // Each of these sizes is refused: 10 is not above ten, and the others are zero, negative or not
  // a number.
  for (const char* size : {"10", "0", "big", "-5"}) {
    SCOPED_TRACE(size);
    // The reset runs for each size, so each pass sees exactly one box.
    scripted::Reset();

    EXPECT_EQ(split_console::RunSplitCommand(size, source, false), 2);

    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    EXPECT_EQ(scripted::Current().boxes[0].caption, "Split message");
    EXPECT_EQ(scripted::Current().boxes[0].text, "Bad split size");
    EXPECT_FALSE(FileExists(source + "1.spt"));
  }
}

TEST_F(SplitTest, ConsoleReportsFailuresByItsExitCode) {
  // A missing source gives exit code 1, and no piece is logged.
  EXPECT_EQ(split_console::RunSplitCommand("11", work_.File("absent"), false), 1);
  EXPECT_TRUE(scripted::Current().log.empty());
}

}  // namespace

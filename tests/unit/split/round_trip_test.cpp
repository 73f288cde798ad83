/*
 * Splits random files of chosen sizes with delete-input set, then joins each one by looking beside
 * piece 1. The joined file in the test's temporary directory must equal the original bytes, and no
 * box may appear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "split/split.h"
#include "split_fixture.h"
#include "unsplit_into_temp.h"

namespace {

using split_testing::SplitTest;

TEST_F(SplitTest, RandomFilesSplitAndJoinedGiveTheSameBytes) {
  struct Case {
    std::size_t size;
    unsigned piece_kb;
  };
  // The sizes sit around 11 Kb = 11,264 bytes: one byte short, an exact fit that adds a
  // header-only piece, one byte over, and also zero.
  const std::vector<Case> cases = {
      {0, 11},       {1, 11},         {11263, 11},         {11264, 11},
      {11265, 11},   {3 * 11264, 11}, {16384 * 3 + 7, 11}, {100'000, 13},
      {250'000, 17}, {700'001, 355},
  };
  // The seed rises with each case, so each case gets its own file name and its own contents.
  std::uint32_t seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes at " + std::to_string(c.piece_kb) + " Kb");
    // Reset clears the recorded boxes, so the final check sees only this case's boxes.
    scripted::Reset();
    const std::string name = "random" + std::to_string(seed) + ".bin";
    const std::string source = work_.File(name);
    const std::string bytes = testing_support::RandomBytes(c.size, seed++);
    testing_support::WriteFile(source, bytes);
    ASSERT_EQ(split::SplitFile(source, c.piece_kb, true).code, split::kSplitDone);
    ASSERT_FALSE(testing_support::FileExists(source));

    std::string path = source + "1.spt";
    testing_support::UnsplitIntoTemp(path, /*look_beside=*/true);

    EXPECT_EQ(path, JoinedPath(name));
    EXPECT_EQ(testing_support::ReadFile(JoinedPath(name)), bytes);
    EXPECT_TRUE(scripted::Current().boxes.empty());
  }
}

}  // namespace

#include "archives/common/archive_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

TEST(MemoryInput, ReadsInPiecesAndThenNothing) {
  archives::MemoryInput input(std::string_view("abcdefg"));
  char buffer[4] = {};
  EXPECT_EQ(input.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(input.Read(buffer, 4), 3);
  EXPECT_EQ(std::string(buffer, 3), "efg");
  EXPECT_EQ(input.Read(buffer, 4), 0);
}

TEST(MemoryInput, SeeksAsAFileDoes) {
  archives::MemoryInput input(std::string_view("abcdefg"));
  char c = 0;
  EXPECT_EQ(input.Seek(-2, SEEK_END), 5);
  EXPECT_EQ(input.Read(&c, 1), 1);
  EXPECT_EQ(c, 'f');
  EXPECT_EQ(input.Seek(-3, SEEK_CUR), 3);
  EXPECT_EQ(input.Read(&c, 1), 1);
  EXPECT_EQ(c, 'd');
  // Past the end is a position that reads nothing; before the start is refused and moves
  // nothing.
  EXPECT_EQ(input.Seek(100, SEEK_SET), 100);
  EXPECT_EQ(input.Read(&c, 1), 0);
  EXPECT_EQ(input.Seek(-101, SEEK_CUR), -1);
  EXPECT_EQ(input.Seek(0, SEEK_CUR), 100);
  EXPECT_EQ(input.Seek(std::numeric_limits<std::int64_t>::max(), SEEK_CUR), -1);
  EXPECT_EQ(input.Seek(0, 7), -1);
}

}  // namespace

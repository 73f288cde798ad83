/*
 * Tests MemoryInput's file-like reads and seeks, then checks BufferedInput against a MemoryInput
 * reference and counts, through CountingInput, how many calls reach the input behind the buffer.
 */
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
  // Seven bytes, two back from the end: position 5, which holds 'f'.
  EXPECT_EQ(input.Seek(-2, SEEK_END), 5);
  EXPECT_EQ(input.Read(&c, 1), 1);
  EXPECT_EQ(c, 'f');
  // The read left the position at 6; three back gives 3, which holds 'd'.
  EXPECT_EQ(input.Seek(-3, SEEK_CUR), 3);
  EXPECT_EQ(input.Read(&c, 1), 1);
  EXPECT_EQ(c, 'd');
  // Past the end is a position that reads nothing; before the start is refused and moves
  // nothing.
  EXPECT_EQ(input.Seek(100, SEEK_SET), 100);
  EXPECT_EQ(input.Read(&c, 1), 0);
  // From 100, -101 would land at -1, before the start.
  EXPECT_EQ(input.Seek(-101, SEEK_CUR), -1);
  EXPECT_EQ(input.Seek(0, SEEK_CUR), 100);
  // 100 plus the largest int64 overflows, and whence 7 is not a known origin; both are refused.
  EXPECT_EQ(input.Seek(std::numeric_limits<std::int64_t>::max(), SEEK_CUR), -1);
  EXPECT_EQ(input.Seek(0, 7), -1);
}

// Counts what reaches the input behind the buffer, and can fail its reads.
class CountingInput final : public archives::ArchiveInput {
 public:
  explicit CountingInput(std::string_view bytes) : memory_(bytes) {}
  long Read(void* buffer, std::size_t count) override {
    ++reads;
    return fail ? -1 : memory_.Read(buffer, count);
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    ++seeks;
    return memory_.Seek(offset, whence);
  }
  int reads = 0;
  int seeks = 0;
  bool fail = false;

 private:
  archives::MemoryInput memory_;
};

TEST(BufferedInput, ReadsAndSeeksAsTheInputBehindIt) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>('a' + i % 26);
  CountingInput behind(bytes);
  // A 64-byte buffer over 1000 bytes, so most steps cross or leave the buffered window.
  archives::BufferedInput input(behind, 64);
  // The same answers as the memory itself, for every read and seek of a walk.
  archives::MemoryInput reference{std::string_view(bytes)};
  struct Step {
    std::int64_t offset;
    int whence;
    std::size_t count;
  };
  // The walk covers seeks from each origin, a read cut short at the end (900 + 200 runs past 1000)
  // and a seek past the end.
  const Step steps[] = {{0, SEEK_SET, 10},    {5, SEEK_CUR, 30},    {-20, SEEK_CUR, 4},
                        {900, SEEK_SET, 200}, {-3, SEEK_END, 10},   {10, SEEK_END, 5},
                        {100, SEEK_SET, 300}, {-250, SEEK_CUR, 64}, {0, SEEK_CUR, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.offset);
    ASSERT_EQ(input.Seek(step.offset, step.whence), reference.Seek(step.offset, step.whence));
    std::string got(step.count, '\0');
    std::string want(step.count, '\0');
    const long n = input.Read(got.data(), got.size());
    ASSERT_EQ(n, reference.Read(want.data(), want.size()));
    EXPECT_EQ(got.substr(0, static_cast<std::size_t>(n)),
              want.substr(0, static_cast<std::size_t>(n)));
  }
  EXPECT_EQ(input.Seek(-1, SEEK_SET), -1);
}

TEST(BufferedInput, SmallRecordsCostOneReadPerBuffer) {
  const std::string bytes(4096, 'x');
  CountingInput behind(bytes);
  archives::BufferedInput input(behind, 1024);
  char record[30];
  // Records start at 0, 40, ..., 960; one at 1000 would end at 1030, so all 25 lie inside the
  // first 1024-byte buffer and only one read should reach the input behind.
  for (std::int64_t at = 0; at + 30 <= 1024; at += 40) {
    ASSERT_EQ(input.Seek(at, SEEK_SET), at);
    ASSERT_EQ(input.Read(record, sizeof record), 30);
  }
  EXPECT_EQ(behind.reads, 1);
  EXPECT_LE(behind.seeks, 1);
}

TEST(BufferedInput, AFailedReadIsPassedOn) {
  CountingInput behind("abcdef");
  archives::BufferedInput input(behind, 4);
  // A failed read behind returns -1 and must leave the position at 0, so the next read still
  // yields 'a'.
  behind.fail = true;
  char c = 0;
  EXPECT_EQ(input.Read(&c, 1), -1);
  behind.fail = false;
  EXPECT_EQ(input.Read(&c, 1), 1);
  EXPECT_EQ(c, 'a');
}

}  // namespace

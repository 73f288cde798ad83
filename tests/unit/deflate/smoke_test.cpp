/*
 * Compresses 200000 text bytes at each level from 1 to 9, wraps each stream in a gzip member and
 * checks that gzip restores the data, printing each stream size.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "compress_file.h"
#include "test_files.h"

namespace {

TEST(DeflateSmoke, RoundTrip) {
  testing_support::TempDir dir;
  const std::string data = testing_support::TextBytes(200000);
  for (int level = 1; level <= 9; ++level) {
    auto c = deflate_test::CompressBytes(dir.path(), data, level);
    ASSERT_EQ(c.result, 0);
    testing_support::WriteFile(dir.File("x.gz"), deflate_test::GzipMember(c));
    const std::string cmd = "gzip -dc " + dir.File("x.gz") + " > " + dir.File("out");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(testing_support::ReadFile(dir.File("out")), data) << level;
    std::printf("level %d: %zu\n", level, c.stream.size());
  }
}

}  // namespace

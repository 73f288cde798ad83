// The same bytes on every platform: the compressor's output for a committed sample must
// equal the streams made natively (and checked there by gzip).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "compress_file.h"
#include "engine/crc32.h"
#include "test_files.h"

namespace {

using testing_support::FixturePath;
using testing_support::ReadFile;

class NativeStream : public testing::TestWithParam<int> {};

TEST_P(NativeStream, CompressingTheSampleGivesTheCommittedStream) {
  const int level = GetParam();
  const std::string expected =
      ReadFile(FixturePath("deflate/sample.level" + std::to_string(level) + ".deflate"));
  testing_support::TempDir dir;
  const auto c =
      deflate_test::CompressFile(FixturePath("deflate/sample.bin"), dir.File("stream.raw"), level);
  ASSERT_EQ(c.result, 0);
  EXPECT_TRUE(c.stream == expected) << "sizes " << c.stream.size() << " and " << expected.size();

#ifndef _WIN32
  // The committed stream itself restores the sample.
  const std::string sample = ReadFile(FixturePath("deflate/sample.bin"));
  deflate_test::Compressed committed = c;
  committed.stream = expected;
  committed.crc = engine::Crc32(0, sample.data(), sample.size());
  committed.bytes_read = sample.size();
  testing_support::WriteFile(dir.File("committed.gz"), deflate_test::GzipMember(committed));
  const std::string restored = dir.File("restored");
  const std::string command = "gzip -dc '" + dir.File("committed.gz") + "' > '" + restored + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(ReadFile(restored) == sample);
#endif
}

INSTANTIATE_TEST_SUITE_P(Levels, NativeStream, testing::Values(1, 4, 6, 9));

}  // namespace

// Every input at every level: the stream restores the bytes exactly, is the same on every
// run, and (on Linux) gzip accepts it and compresses to the same size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "compress_file.h"
#include "engine/crc32.h"
#include "inputs.h"
#include "stream_reader.h"
#include "test_files.h"

namespace {

using deflate_test::CompressBytes;
using deflate_test::CompressionInputs;
using testing_support::TempDir;

constexpr unsigned kMaxDistance = 32506;

struct Case {
  std::size_t input;
  int level;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return CompressionInputs()[info.param.input].name + "_level" + std::to_string(info.param.level);
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (std::size_t i = 0; i < CompressionInputs().size(); ++i)
    for (int level = 1; level <= 9; ++level) cases.push_back({i, level});
  return cases;
}

class RoundTrip : public testing::TestWithParam<Case> {};

#ifndef _WIN32
// Size of gzip's own deflate stream for the same bytes at the same level (no name stored:
// 10 header bytes and 8 trailer bytes around the stream).
std::size_t GzipStreamSize(const TempDir& dir, const std::string& bytes, int level) {
  const std::string input = dir.File("peer_input");
  testing_support::WriteFile(input, bytes);
  const std::string out = dir.File("peer.gz");
  const std::string command =
      "gzip -n -" + std::to_string(level) + " -c '" + input + "' > '" + out + "'";
  if (std::system(command.c_str()) != 0) return 0;
  return testing_support::ReadFile(out).size() - 18;
}
#endif

TEST_P(RoundTrip, RestoresTheBytesAndMatchesThePeerSize) {
  const auto& input = CompressionInputs()[GetParam().input];
  const int level = GetParam().level;
  TempDir dir;
  const auto first = CompressBytes(dir.path(), input.bytes, level);
  ASSERT_EQ(first.result, 0);
  EXPECT_EQ(first.bytes_read, input.bytes.size());
  EXPECT_EQ(first.crc, engine::Crc32(0, input.bytes.data(), input.bytes.size()));

  const auto decoded = deflate_test::ReadStream(first.stream);
  ASSERT_EQ(decoded.error, "");
  EXPECT_TRUE(decoded.bytes == input.bytes);
  EXPECT_LE(decoded.max_distance, kMaxDistance);
  EXPECT_TRUE(decoded.blocks.back().last);

  // Another file in between leaves other bytes in the window and the tables.
  CompressBytes(dir.path(), testing_support::RandomBytes(70000, 99), 9 - level / 2);
  const auto second = CompressBytes(dir.path(), input.bytes, level);
  EXPECT_TRUE(second.stream == first.stream) << "not deterministic";

#ifndef _WIN32
  const std::string gz = dir.File("ours.gz");
  testing_support::WriteFile(gz, deflate_test::GzipMember(first));
  EXPECT_EQ(std::system(("gzip -t '" + gz + "'").c_str()), 0);
  const std::string restored = dir.File("restored");
  ASSERT_EQ(std::system(("gzip -dc '" + gz + "' > '" + restored + "'").c_str()), 0);
  EXPECT_TRUE(testing_support::ReadFile(restored) == input.bytes);

  // Same parse, same block rules: the sizes agree to within 0.1% (a few bytes could only
  // differ where a search near the very end of a full window is skipped).
  const std::size_t peer = GzipStreamSize(dir, input.bytes, level);
  ASSERT_GT(peer, 0u);
  const double allowed = static_cast<double>(peer) * 0.001 + 8;
  EXPECT_NEAR(static_cast<double>(first.stream.size()), static_cast<double>(peer), allowed);
#endif
}

INSTANTIATE_TEST_SUITE_P(Levels, RoundTrip, testing::ValuesIn(AllCases()), CaseName);

}  // namespace

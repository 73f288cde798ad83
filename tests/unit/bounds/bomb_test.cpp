// Decompression bombs: a small file that expands to over a hundred megabytes, thousands of
// times the decoders' buffers, is decoded in constant memory. The peak resident size of the
// process is read before and after (getrusage), with the output going to /dev/null. Linux
// only: the bombs are made by the peer tools.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "engine/legacy.h"
#include "legacy_step.h"
#include "platform/files.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

constexpr std::uint64_t kExpanded = 128ull << 20;
// The decoders' state is static; this is room for the allocator and the sanitizers.
constexpr long kAllowedGrowthKb = 16 * 1024;

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(Bomb, LzwExpandingTo128MegabytesRunsInConstantMemory) {
  testing_support::TempDir dir;
  const std::string bomb = dir.File("bomb.Z");
  ASSERT_TRUE(RunCommand("head -c " + std::to_string(kExpanded) + " /dev/zero | compress -b16 -c > '" +
                  bomb + "'"));
  files::FileStatus status;
  ASSERT_TRUE(files::Stat(bomb, status));
  EXPECT_LT(status.size, 4 << 20);  // a small file

  scripted::Reset();
  const long before = PeakResidentKb();
  const auto r = bounds::RunLegacyStep(engine::RestoreLzw, bomb, dir.File("never.out"), "/dev/null");
  const long growth = PeakResidentKb() - before;
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.bytes_written, kExpanded);
  EXPECT_LT(growth, kAllowedGrowthKb);
  EXPECT_FALSE(testing_support::FileExists(dir.File("never.out")));
}

TEST(Bomb, DeflateExpandingTo256MegabytesRunsInConstantMemory) {
  constexpr std::uint64_t kDeflateExpanded = 256ull << 20;
  testing_support::TempDir dir;
  const std::string bomb = dir.File("bomb.gz");
  ASSERT_TRUE(RunCommand("head -c " + std::to_string(kDeflateExpanded) +
                         " /dev/zero | gzip -9 -c > '" + bomb + "'"));
  files::FileStatus status;
  ASSERT_TRUE(files::Stat(bomb, status));
  EXPECT_LT(status.size, 1 << 20);

  scripted::Reset();
  const long before = PeakResidentKb();
  const auto r = bounds::RunContainerStep(bomb, dir.File("never.out"), "/dev/null");
  const long growth = PeakResidentKb() - before;
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.bytes_written, kDeflateExpanded);
  EXPECT_LT(growth, kAllowedGrowthKb);
  EXPECT_FALSE(testing_support::FileExists(dir.File("never.out")));
}

}  // namespace

#endif  // _WIN32

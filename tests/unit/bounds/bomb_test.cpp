// Decompression bombs: a small file that expands to over a hundred megabytes, thousands of
// times the decoders' buffers, is decoded in constant memory. The peak resident size of the
// process is read before and after (getrusage); single-file output goes to /dev/null, archive
// members to a scratch folder. Linux only: most bombs are made by the peer tools.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "archives/arj/arj.h"
#include "archives/zip/zip_reader.h"
#include "engine/legacy.h"
#include "legacy_encoders.h"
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

std::uint64_t FileSize(const std::string& path) {
  files::FileStatus status;
  return files::Stat(path, status) ? status.size : 0;
}

// An archive made by `archiver` (a command run in `dir`, given the member name "zeros") of one
// member of kExpanded zero bytes; the member's source is removed again.
std::string ZeroArchive(const testing_support::TempDir& dir, const std::string& archive,
                        const std::string& archiver) {
  const std::string command = "cd '" + dir.path() + "' && truncate -s " +
                              std::to_string(kExpanded) + " zeros && " + archiver +
                              " >/dev/null 2>&1 && rm zeros";
  return RunCommand(command) ? dir.File(archive) : std::string();
}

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

TEST(Bomb, LzhBlocksOfCodesWithoutBitsRunInConstantMemory) {
  // Eight blocks of 65535 codes that each stand for a 256-byte match and take no bits: a file
  // of a few dozen bytes for 128 MiB.
  const auto block = testing_support::Lh5SingleCodeBlock(65535, 253 + 256, 0);
  const std::string packed = testing_support::Lh5Stream(
      {block, block, block, block, block, block, block, block, {{0, 16}}});
  constexpr std::uint64_t kLzhExpanded = 8ull * 65535 * 256;
  testing_support::TempDir dir;
  const std::string bomb = dir.File("bomb.lzh");
  testing_support::WriteFile(bomb, packed);
  EXPECT_LT(packed.size(), 100u);

  scripted::Reset();
  const long before = PeakResidentKb();
  const auto r = bounds::RunLegacyStep(engine::RestoreLzh, bomb, dir.File("never.out"), "/dev/null");
  const long growth = PeakResidentKb() - before;
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.bytes_written, kLzhExpanded);
  EXPECT_LT(growth, kAllowedGrowthKb);
}

TEST(Bomb, ZipMemberExpandingTo128MegabytesRunsInConstantMemory) {
  testing_support::TempDir dir;
  const std::string bomb = ZeroArchive(dir, "bomb.zip", "zip -q -9 bomb.zip zeros");
  ASSERT_FALSE(bomb.empty()) << "Info-ZIP zip could not make the archive";
  EXPECT_LT(FileSize(bomb), 1u << 20);

  scripted::Reset();
  zip::ResetZipReader();
  zip::zip_reader.destination = dir.path();
  const long before = PeakResidentKb();
  EXPECT_EQ(zip::ExtractZipArchive(bomb), 0);
  const long growth = PeakResidentKb() - before;
  zip::ResetZipReader();
  EXPECT_EQ(FileSize(dir.File("zeros")), kExpanded);
  EXPECT_LT(growth, kAllowedGrowthKb);
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST(Bomb, ArjMemberExpandingTo128MegabytesRunsInConstantMemory) {
  testing_support::TempDir dir;
  const std::string bomb = ZeroArchive(dir, "bomb.arj", "arj a -y -m1 bomb.arj zeros");
  ASSERT_FALSE(bomb.empty()) << "arj could not make the archive";
  EXPECT_LT(FileSize(bomb), 4u << 20);

  scripted::Reset();
  arj::ResetArjState();
  arj::state.destination = dir.path();
  const long before = PeakResidentKb();
  EXPECT_EQ(arj::ExtractArjArchive(bomb), 0);
  const long growth = PeakResidentKb() - before;
  arj::ResetArjState();
  EXPECT_EQ(FileSize(dir.File("zeros")), kExpanded);
  EXPECT_LT(growth, kAllowedGrowthKb);
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

}  // namespace

#endif  // _WIN32

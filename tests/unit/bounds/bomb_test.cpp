// Decompression bombs: a small file that expands to over a hundred megabytes, thousands of
// times the decoders' buffers, is decoded in constant memory. The peak resident size of the
// process is read before and after (getrusage); single-file output goes to /dev/null, archive
// members to a scratch folder. Linux only: most bombs are made by the peer tools.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/arj/arj.h"
#include "archives/zip/zip_reader.h"
#include "engine/legacy.h"
#include "legacy_decoders.h"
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

// Single files, their output sent to /dev/null: an LZW and a deflate file made by the peer
// tools, and an LZH stream of eight blocks of 65535 codes that each stand for a 256-byte
// match and take no bits (a few dozen bytes for 128 MiB).
TEST(Bomb, SingleFilesExpandingTo128MegabytesAndMoreRunInConstantMemory) {
  const auto lzh_block = testing_support::Lh5SingleCodeBlock(65535, 253 + 256, 0);
  const std::string lzh_stream = testing_support::Lh5Stream(
      {lzh_block, lzh_block, lzh_block, lzh_block, lzh_block, lzh_block, lzh_block, lzh_block,
       {{0, 16}}});
  struct Case {
    const char* name;
    std::string command;  // makes the file from zeros; empty: `bytes` are the file
    std::string bytes;
    std::uint64_t expanded;
    std::uint64_t largest_file;
    std::function<bounds::StepResult(const std::string& bomb, const std::string& never)> run;
  };
  const auto legacy = [](bounds::Step step) {
    return [step](const std::string& bomb, const std::string& never) {
      return bounds::RunLegacyStep(step, bomb, never, "/dev/null");
    };
  };
  const Case cases[] = {
      {"bomb.Z", "compress -b16 -c", "", kExpanded, 4u << 20, legacy(testing_support::RestoreLzw)},
      {"bomb.gz", "gzip -9 -c", "", 2 * kExpanded, 1u << 20,
       [](const std::string& bomb, const std::string& never) {
         return bounds::RunContainerStep(bomb, never, "/dev/null");
       }},
      {"bomb.lzh", "", lzh_stream, 8ull * 65535 * 256, 100, legacy(testing_support::RestoreLzh)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const std::string bomb = dir.File(c.name);
    if (c.command.empty()) {
      testing_support::WriteFile(bomb, c.bytes);
    } else {
      ASSERT_TRUE(RunCommand("head -c " + std::to_string(c.expanded) + " /dev/zero | " +
                             c.command + " > '" + bomb + "'"));
    }
    EXPECT_LT(FileSize(bomb), c.largest_file);

    scripted::Reset();
    const long before = PeakResidentKb();
    const bounds::StepResult r = c.run(bomb, dir.File("never.out"));
    const long growth = PeakResidentKb() - before;
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.bytes_written, c.expanded);
    EXPECT_LT(growth, kAllowedGrowthKb);
    EXPECT_FALSE(testing_support::FileExists(dir.File("never.out")));
  }
}

// Archives made by the formats' own tools, one member of zeros each, extracted into a
// scratch folder.
TEST(Bomb, ArchiveMembersExpandingTo128MegabytesRunInConstantMemory) {
  struct Case {
    const char* archive;
    const char* archiver;
    std::uint64_t largest_archive;
    std::function<int(const std::string& archive, const std::string& destination)> extract;
  };
  const Case cases[] = {
      {"bomb.zip", "zip -q -9 bomb.zip zeros", 1u << 20,
       [](const std::string& archive, const std::string& destination) {
         return zip::ExtractZipArchive(archive, testing_support::IntoWithSettings(destination),
                                       testing_support::Boxes())
                        .Failed()
                    ? 1
                    : 0;
       }},
      {"bomb.arj", "arj a -y -m1 bomb.arj zeros", 4u << 20,
       [](const std::string& archive, const std::string& destination) {
         return arj::ExtractArjArchive(archive, testing_support::IntoWithSettings(destination),
                                       testing_support::Boxes())
                        .Failed()
                    ? 1
                    : 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    testing_support::TempDir dir;
    const std::string bomb = ZeroArchive(dir, c.archive, c.archiver);
    ASSERT_FALSE(bomb.empty()) << "the archiver could not make the archive";
    EXPECT_LT(FileSize(bomb), c.largest_archive);

    scripted::Reset();
    const long before = PeakResidentKb();
    EXPECT_EQ(c.extract(bomb, dir.path()), 0);
    const long growth = PeakResidentKb() - before;
    EXPECT_EQ(FileSize(dir.File("zeros")), kExpanded);
    EXPECT_LT(growth, kAllowedGrowthKb);
    EXPECT_TRUE(scripted::Current().boxes.empty());
  }
}

// A ZIP64 member past 4 GiB (zeros from a sparse file, deflated by Info-ZIP): listed with its
// size and extracted whole in constant memory. Long: it runs with BRIVANA_LONG_TESTS=1.
TEST(Bomb, Zip64MemberPast4GiBListsItsSizeAndExtractsInConstantMemory) {
  const char* long_tests = std::getenv("BRIVANA_LONG_TESTS");
  if (long_tests == nullptr || std::string(long_tests) != "1")
    GTEST_SKIP() << "runs with BRIVANA_LONG_TESTS=1";
  if (!RunCommand("zip -v > /dev/null 2>&1")) GTEST_SKIP() << "Info-ZIP zip is missing";
  constexpr std::uint64_t kSize = (4ull << 30) + (512ull << 20);
  testing_support::TempDir dir;
  ASSERT_TRUE(RunCommand("cd '" + dir.path() + "' && truncate -s " + std::to_string(kSize) +
                         " zeros && zip -q -1 big.zip zeros && rm zeros"));
  const std::string archive = dir.File("big.zip");
  scripted::Reset();

  std::vector<std::string> lines;
  const zip::ZipListing listing = zip::ListZipArchive(archive, lines, testing_support::Boxes());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::strtoull(lines[0].substr(8, 10).c_str(), nullptr, 10), kSize);
  EXPECT_EQ(listing.total_uncompressed, kSize);

  const std::string out = dir.File("out");
  ASSERT_TRUE(files::MakeDirectory(out));
  const long before = PeakResidentKb();
  EXPECT_FALSE(zip::ExtractZipArchive(archive, testing_support::IntoWithSettings(out),
                                      testing_support::Boxes())
                   .Failed());
  EXPECT_LT(PeakResidentKb() - before, kAllowedGrowthKb);
  EXPECT_EQ(FileSize(out + "/zeros"), kSize);
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

}  // namespace

#endif  // _WIN32

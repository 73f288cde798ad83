// xz, lzma, bzip2 and zstd files as today's tools write them, dropped on the drop zone: each
// restores exactly, a restored TAR opens in the explorer, and the explorer opens a compressed
// TAR itself. Once on one thread and once on two (the larger inputs then run through the
// restore pipeline).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "explorer/commands.h"
#include "explorer/engines.h"
#include "explorer/model.h"
#include "explorer/open_archive.h"
#include "inputs.h"
#include "platform/files.h"
#include "treatment_env.h"

namespace {

using testing_support::ReadFile;
using testing_support::ThreadedTreatmentTest;
using testing_support::WriteFile;

// The members of GNU tar's bundle.tar, as the explorer lists them.
const std::vector<std::string> kBundleMembers = {"text", "binary", "folder/", "folder/inner.txt"};

std::vector<std::string> ListedMembers(const std::string& archive) {
  explorer::CommandState commands;
  explorer::Model m;
  if (!explorer::OpenArchive(commands, m, archive)) return {"<not opened>"};
  explorer::ListArchive(m);
  std::vector<std::string> names;
  for (const archives::Entry& entry : m.entries) names.push_back(entry.name);
  return names;
}

struct ToolCase {
  const char* file;    // in the inputs folder; its case name is the part before the first '.'
  const char* output;  // the name it restores to
  const char* tool;    // how it was written
};

const ToolCase kToolCases[] = {
    {"xz_default.xz", "xz_default", "xz"},
    {"xz_extreme.xz", "xz_extreme", "xz -e -9"},
    {"xz_sha256.xz", "xz_sha256", "xz --check=sha256"},
    {"xz_multi.xz", "xz_multi", "three xz streams, stream padding between two"},
    {"xz_random.xz", "xz_random", "xz -0 of incompressible bytes"},
    {"lzma_default.lzma", "lzma_default", "xz --format=lzma"},
    {"lzma_random.lzma", "lzma_random", "xz --format=lzma -0 of incompressible bytes"},
    {"bzip2_default.bz2", "bzip2_default", "bzip2"},
    {"bzip2_random.bz2", "bzip2_random", "bzip2 of incompressible bytes"},
    {"bzip2_pbzip2.bz2", "bzip2_pbzip2", "pbzip2, one stream per block"},
    {"bzip2_lbzip2.bz2", "bzip2_lbzip2", "lbzip2"},
    {"zstd_default.zst", "zstd_default", "zstd"},
    {"zstd_random.zst", "zstd_random", "zstd of incompressible bytes"},
    {"zstd_long.zst", "zstd_long", "zstd --long"},
    {"zstd_long_window.zst", "zstd_long_window", "zstd --long=27 from a pipe: a 128 MiB window"},
    {"zstd_frames.zst", "zstd_frames", "two zstd frames"},
    {"zstd_skippable.zst", "zstd_skippable", "skippable frames before and between two frames"},
    {"tar_xz.tar.xz", "tar_xz.tar", "tar | xz"},
    {"txz.txz", "txz.tar", "tar | xz"},
    {"tar_lzma.tar.lzma", "tar_lzma.tar", "tar | xz --format=lzma"},
    {"tar_bz2.tar.bz2", "tar_bz2.tar", "tar | bzip2"},
    {"tbz2.tbz2", "tbz2.tar", "tar | bzip2"},
    {"tbz.tbz", "tbz.tar", "tar | bzip2"},
    {"tar_zst.tar.zst", "tar_zst.tar", "tar | zstd"},
    {"tzst.tzst", "tzst.tar", "tar | zstd"},
};

class TodaysTools : public ThreadedTreatmentTest {
 protected:
  void SetUp() override {
    ThreadedTreatmentTest::SetUp();
    opened_archives.clear();
  }
};

TEST_P(TodaysTools, EachRestoresExactlyAsTheDropZoneDoes) {
  std::vector<std::string> missing;
  for (const ToolCase& c : kToolCases) {
    SCOPED_TRACE(std::string(c.file) + ", written by " + c.tool);
    const std::string name(c.file);
    const std::string case_name = name.substr(0, name.find('.'));
    const std::string compressed = compressed_inputs::Read(name);
    if (compressed.empty()) {
      missing.push_back(name);
      continue;
    }
    const std::string expected = compressed_inputs::Read(case_name + ".expected");
    SetUp();
    std::string input = dir.File(c.file);
    WriteFile(input, compressed);
    const std::string output = dir.File(c.output);
    settings.destroy = 1;

    EXPECT_EQ(DispatchAlone(input), 1);
    EXPECT_TRUE(script().boxes.empty()) << script().boxes.front().text;
    ASSERT_TRUE(files::Exists(output));
    EXPECT_TRUE(ReadFile(output) == expected) << "the restored bytes differ";
    ASSERT_GE(script().log.size(), 3u);
    EXPECT_EQ(script().log[0], "UNZIP:" + input);
    EXPECT_EQ(script().log[1], "To   :" + output);
    char sizes[64];
    std::snprintf(sizes, sizeof sizes, "from%8zu to%8zu bytes", compressed.size(),
                  expected.size());
    EXPECT_EQ(script().log[2].rfind(sizes, 0), 0u) << script().log[2];
    EXPECT_EQ(outcome.totals.files_treated, 1u);
    // A complete restore lets the input go when the settings say so, as for gzip.
    EXPECT_FALSE(files::Exists(input));

    const bool tar = name.find(".t") != std::string::npos;
    if (tar) {
      EXPECT_EQ(opened_archives, std::vector<std::string>{output}) << "opened in the explorer";
      EXPECT_EQ(ListedMembers(output), kBundleMembers);
    } else {
      EXPECT_TRUE(opened_archives.empty());
    }
  }
  if (!missing.empty()) GTEST_SKIP() << missing.front() << " and others were not made";
}

// The explorer restores a compressed TAR before it lists it, as it does a .tgz.
TEST_P(TodaysTools, TheExplorerOpensCompressedTars) {
  std::vector<std::string> missing;
  for (const ToolCase& c : kToolCases) {
    const std::string name(c.file);
    if (name.find(".t") == std::string::npos) continue;
    SCOPED_TRACE(name);
    const std::string compressed = compressed_inputs::Read(name);
    if (compressed.empty()) {
      missing.push_back(name);
      continue;
    }
    SetUp();
    const std::string input = dir.File(c.file);
    WriteFile(input, compressed);
    explorer::CommandState commands;
    commands.settings = settings;
    explorer::Model m;
    ASSERT_TRUE(explorer::OpenArchive(commands, m, input));
    EXPECT_EQ(m.kind, explorer::kKindTar);
    EXPECT_EQ(m.archive_path, dir.File(c.output));
    explorer::ListArchive(m);
    std::vector<std::string> names;
    for (const archives::Entry& entry : m.entries) names.push_back(entry.name);
    EXPECT_EQ(names, kBundleMembers);
    EXPECT_TRUE(files::Exists(input)) << "the compressed TAR stays";
    EXPECT_TRUE(script().boxes.empty());
  }
  if (!missing.empty()) GTEST_SKIP() << missing.front() << " and others were not made";
}

INSTANTIATE_TEST_SUITE_P(Threads, TodaysTools, ::testing::Values(1, 2));

}  // namespace

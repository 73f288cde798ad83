// Archives written at test time by the writers in use today, from one small tree with UTF-8
// names in several scripts, a name over 100 bytes under a deep directory and an empty file:
// each lists exactly that tree and extracts to exactly it, nothing else written. Streamed
// writers defer every size to a data descriptor; ZIP64 ones put markers in the headers. The
// tools exist only on the Linux side of the test run.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "archive_events.h"
#include "archives/zip/zip_reader.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "scripted_host.h"
#include "test_files.h"
#include "zip_test_helpers.h"

namespace {

using testing_support::ListTree;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr std::size_t kNameColumn = 57;

// Python's zipfile writing to a pipe, which it cannot seek back on.
constexpr char kStreamingScript[] =
    "import os, sys, zipfile\n"
    "with zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED) as z:\n"
    "    for root, dirs, files in os.walk('.'):\n"
    "        for name in sorted(dirs) + sorted(files):\n"
    "            path = os.path.relpath(os.path.join(root, name), '.')\n"
    "            z.write(path, path)\n";

struct Writer {
  const char* label;
  const char* tool;     // must be installed
  const char* command;  // run in the tree, writes the archive $ARCHIVE
};

const Writer kWriters[] = {
    {"zipfile streamed", "python3", "python3 \"$SCRIPT\" | cat > \"$ARCHIVE\""},
    {"bsdtar", "bsdtar", "bsdtar --format zip -cf \"$ARCHIVE\" *"},
    {"zip", "zip", "zip -qr \"$ARCHIVE\" ."},
    {"zip -fz", "zip", "zip -qr -fz \"$ARCHIVE\" ."},
    {"zip to a pipe", "zip", "zip -qr - . | cat > \"$ARCHIVE\""},
    {"zip -fz to a pipe", "zip", "zip -qr -fz - . | cat > \"$ARCHIVE\""},
};

struct TreeFile {
  std::string name;
  std::string bytes;
};

class TodaysWritersTest : public zip_testing::ZipTest {
 protected:
  void SetUp() override {
    ZipTest::SetUp();
    tree_ = dir_.File("tree");
    files::MakeDirectory(tree_);
    const std::string deep = "d/deep/deeper/deepest/";
    for (const std::string& folder : {std::string("отчёты"), std::string("d"),
                                      std::string("d/deep"), std::string("d/deep/deeper"), deep})
      files::MakeDirectory(tree_ + "/" + folder);
    files_ = {{"отчёты/отчёт.txt", "привет\n"},
              {"テキスト.txt", "テキスト\n"},
              {"Ελληνικά.txt", "αβγ\n"},
              {"empty.txt", ""},
              {deep + std::string(110, 'n') + ".txt", "long\n"}};
    for (const TreeFile& f : files_) WriteFile(tree_ + "/" + f.name, f.bytes);
    WriteFile(dir_.File("stream.py"), kStreamingScript);
  }

  // The archive the writer made, or empty when the tool is missing.
  std::string Write(const Writer& writer) {
    if (std::system((std::string("command -v ") + writer.tool + " > /dev/null").c_str()) != 0)
      return {};
    const std::string archive = dir_.File("made.zip");
    files::Remove(archive);
    const std::string command = "cd '" + tree_ + "' && LC_ALL=C.UTF-8 ARCHIVE='" + archive +
                                "' SCRIPT='" + dir_.File("stream.py") + "' sh -c '" +
                                writer.command + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return archive;
  }

  std::string tree_;
  std::vector<TreeFile> files_;
};

TEST_F(TodaysWritersTest, EachListsAndExtractsExactlyTheTree) {
  const std::vector<std::string> tree = ListTree(tree_);
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.label);
    scripted::Reset();
    const std::string archive = Write(writer);
    if (archive.empty()) continue;

    int result = -1;
    const std::vector<std::string> lines = List(archive, &result);
    EXPECT_EQ(result, 0);
    std::vector<std::string> listed;
    for (const std::string& line : lines) listed.push_back(line.substr(kNameColumn));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, tree);

    const std::vector<std::string> scratch = ListTree(dir_.path());
    testing_support::TempDir target;
    options_.destination = target.path();
    EXPECT_FALSE(zip::ExtractZipArchive(archive, options_, testing_support::Boxes()).Failed());
    EXPECT_EQ(ListTree(target.path()), tree);
    EXPECT_EQ(ListTree(dir_.path()), scratch);
    for (const TreeFile& f : files_) EXPECT_EQ(ReadFile(target.File(f.name)), f.bytes) << f.name;
    EXPECT_TRUE(scripted::Current().boxes.empty());
  }
}

// Today's Unix writers store each file's mode: a private file and a script come back with
// their modes, masked by the creation mask as a new file's are.
TEST_F(TodaysWritersTest, EachWritersModesComeBack) {
  const std::vector<std::pair<std::string, std::uint32_t>> modes = {
      {"empty.txt", 0600}, {"テキスト.txt", 0755}, {"Ελληνικά.txt", 0640}};
  for (const auto& [name, mode] : modes) files::SetMode(tree_ + "/" + name, mode);
  const std::uint32_t mask = files::CreationMask();
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.label);
    scripted::Reset();
    const std::string archive = Write(writer);
    if (archive.empty()) continue;
    testing_support::TempDir target;
    options_.destination = target.path();
    EXPECT_FALSE(zip::ExtractZipArchive(archive, options_, testing_support::Boxes()).Failed());
    for (const auto& [name, mode] : modes) {
      files::FileStatus status;
      ASSERT_TRUE(files::Stat(target.File(name), status)) << name;
      EXPECT_EQ(status.mode & 07777, mode & ~mask & 07777) << name;
    }
  }
}

}  // namespace

#endif  // _WIN32

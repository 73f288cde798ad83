/*
 * Tests the ZIP reader's console entry: which argument lists it claims, what -x with -C extracts,
 * and the exit statuses. A command is claimed for -l or -x followed by an archive named .zip, .ZIP
 * or .EXE, or by a file whose first bytes are a ZIP's. With -x and -C, the named members are
 * extracted, or every member when none is named.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archives/zip/zip_console.h"
#include "archives/zip/zip_reader.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"
#include "zip_test_helpers.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadFile;
using zip_testing::BuildZip;

class ZipConsoleTest : public zip_testing::ZipTest {};

TEST_F(ZipConsoleTest, RecognisesZipCommands) {
  const std::string zip_named_dat = WriteArchive("archive.dat", BuildZip({{"a", "a"}}));
  const std::string text = WriteArchive("notes.txt", "just text");
  struct Case {
    std::vector<std::string> args;
    bool is_zip;
  };
  const Case cases[] = {
      {{"-l", "x.zip"}, true},     {{"-x", "X.ZIP", "-C", "dir"}, true},
      {{"-l", "setup.EXE"}, true}, {{"-l", zip_named_dat}, true},  // by its first bytes
      {{"-l", text}, false},       {{"-l"}, false},
      {{"x.zip"}, false},          {{"-k", "x.zip"}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zip::IsZipConsoleCommand(c.args), c.is_zip) << c.args.size() << " " << c.args[0];
}

TEST_F(ZipConsoleTest, ExtractsChosenMembersIntoTheGivenDirectory) {
  const std::string path =
      WriteArchive("c.zip", BuildZip({{"a.txt", "A"}, {"dir/b.txt", "B"}, {"c.txt", "C"}}));
  testing_support::TempDir target;
  EXPECT_EQ(zip::RunZipConsoleCommand({"-x", path, "-C", target.path(), "dir/b.txt", "c.txt"}), 0);
  // dir/b.txt keeps its folder, which is made inside the target.
  EXPECT_EQ(ReadFile(target.File("dir") + host::PathSeparator() + "b.txt"), "B");
  EXPECT_EQ(ReadFile(target.File("c.txt")), "C");
  EXPECT_FALSE(FileExists(target.File("a.txt")));

  testing_support::TempDir all;
  EXPECT_EQ(zip::RunZipConsoleCommand({"-x", path, "-C", all.path()}), 0);
  EXPECT_EQ(ReadFile(all.File("a.txt")), "A");
}

TEST_F(ZipConsoleTest, ErrorsAndBadUsageGiveTheirStatus) {
  // The status is 1 for an archive that cannot be opened, with one box, and 2 for usage errors
  // such as a stray argument after -l or a -C with no folder.
  EXPECT_EQ(zip::RunZipConsoleCommand({"-l", dir_.File("missing.zip")}), 1);
  EXPECT_EQ(scripted::Current().boxes.size(), 1u);
  const std::string path = WriteArchive("ok.zip", BuildZip({{"a", "a"}}));
  EXPECT_EQ(zip::RunZipConsoleCommand({"-l", path}), 0);
  EXPECT_EQ(zip::RunZipConsoleCommand({"-l", path, "extra"}), 2);
  EXPECT_EQ(zip::RunZipConsoleCommand({"-x", path, "-C"}), 2);
}

}  // namespace

// The console's --add and --delete reach the same operations as the explorer (-l and -x are
// tested with the explorer's model, which they go through).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive_events.h"
#include "archives/tar/tar_list.h"
#include "shell/tar_console.h"
#include "tar_test_support.h"

namespace {

using testing_support::WriteFile;

// Adds nothing to TarTest; the base provides Path, InFolder and CopyFixture for the tests below.
class TarConsole : public tar_test::TarTest {};

// kNotTarCommand means the console does not take the command: -l and --add on x.zip, whose bytes
// are not a tar, an unknown option, and a bare file name all return it.
TEST_F(TarConsole, OtherCommandsAreNotTaken) {
  WriteFile(Path("x.zip"), "PK\x03\x04 not a tar");
  EXPECT_EQ(shell::TarConsoleCommand({"-l", Path("x.zip")}, testing_support::Boxes()),
            shell::kNotTarCommand);
  EXPECT_EQ(shell::TarConsoleCommand({"--add", Path("x.zip"), "file.txt"}, testing_support::Boxes()),
            shell::kNotTarCommand);
  EXPECT_EQ(shell::TarConsoleCommand({"--bogus", Path("a.tar")}, testing_support::Boxes()),
            shell::kNotTarCommand);
  EXPECT_EQ(shell::TarConsoleCommand({"file.txt"}, testing_support::Boxes()), shell::kNotTarCommand);
  // A TAR command with its arguments wrong is a usage error.
  EXPECT_EQ(shell::TarConsoleCommand({"--delete", Path("a.tar")}, testing_support::Boxes()), 2);
}

// --add runs inside the test folder, so the relative "docs" is stored under relative names. The
// names are sorted because the order in which the folder is walked is not checked.
TEST_F(TarConsole, AddThenDelete) {
  std::filesystem::create_directories(Path("docs"));
  WriteFile(Path("docs/a.txt"), "alpha");
  WriteFile(Path("docs/b.txt"), "beta");
  const std::string archive = Path("new.tar");
  InFolder("", [&] {
    EXPECT_EQ(shell::TarConsoleCommand({"--add", "new.tar", "docs"}, testing_support::Boxes()), 0);
  });
  std::vector<std::string> added = tar_test::Names(tar_test::ListLines(archive));
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<std::string>{"docs/", "docs/a.txt", "docs/b.txt"}));

  // A successful deletion exits with 0, and the listing then shows docs/b.txt with the directory
  // entry still first.
  EXPECT_EQ(shell::TarConsoleCommand({"--delete", archive, "docs/a.txt"}, testing_support::Boxes()),
            0);
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"docs/", "docs/b.txt"}));
  // The same name a second time matches nothing and exits with 1.
  EXPECT_EQ(shell::TarConsoleCommand({"--delete", archive, "docs/a.txt"}, testing_support::Boxes()),
            1);
}

// An archive the tar code rejects makes --delete exit with 1, the same status as a name that is
// absent.
TEST_F(TarConsole, InvalidArchiveFails) {
  const std::string archive = CopyFixture("tar_10239_bytes.tar");
  EXPECT_EQ(shell::TarConsoleCommand({"--delete", archive, "x"}, testing_support::Boxes()), 1);
}

}  // namespace

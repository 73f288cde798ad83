// The console commands reach the same operations as the explorer.
#include <gtest/gtest.h>

#include <filesystem>

#include "archives/tar/tar_console.h"
#include "archives/tar/tar_list.h"
#include "tar_test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

class TarConsole : public tar_test::TarTest {};

TEST_F(TarConsole, OtherCommandsAreNotTaken) {
  WriteFile(Path("x.zip"), "PK\x03\x04 not a tar");
  EXPECT_EQ(tar::TarConsoleCommand({"-l", Path("x.zip")}), tar::kNotTarCommand);
  EXPECT_EQ(tar::TarConsoleCommand({"--bogus", Path("a.tar")}), tar::kNotTarCommand);
  EXPECT_EQ(tar::TarConsoleCommand({"file.txt"}), tar::kNotTarCommand);
  // A TAR command with its arguments wrong is a usage error.
  EXPECT_EQ(tar::TarConsoleCommand({"--delete", Path("a.tar")}), 2);
}

TEST_F(TarConsole, AddListExtractDelete) {
  std::filesystem::create_directories(Path("docs"));
  WriteFile(Path("docs/a.txt"), "alpha");
  WriteFile(Path("docs/b.txt"), "beta");
  const std::string archive = Path("new.tar");
  InFolder("", [&] { EXPECT_EQ(tar::TarConsoleCommand({"--add", "new.tar", "docs"}), 0); });

  testing::internal::CaptureStdout();
  EXPECT_EQ(tar::TarConsoleCommand({"-l", archive}), 0);
  const std::string listing = testing::internal::GetCapturedStdout();
  EXPECT_NE(listing.find("       5     1 Kb "), std::string::npos);
  EXPECT_NE(listing.find(" docs/a.txt\n"), std::string::npos);
  EXPECT_NE(listing.find("3 member(s), 9 bytes\n"), std::string::npos);

  std::filesystem::create_directories(Path("out"));
  EXPECT_EQ(tar::TarConsoleCommand({"-x", archive, "-C", Path("out"), "docs/b.txt"}), 0);
  EXPECT_EQ(ReadFile(Path("out/docs/b.txt")), "beta");
  EXPECT_FALSE(testing_support::FileExists(Path("out/docs/a.txt")));

  EXPECT_EQ(tar::TarConsoleCommand({"--delete", archive, "docs/a.txt"}), 0);
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"docs/", "docs/b.txt"}));
  EXPECT_EQ(tar::TarConsoleCommand({"--delete", archive, "docs/a.txt"}), 1);
}

TEST_F(TarConsole, InvalidArchiveFails) {
  const std::string archive = CopyFixture("tar_10239_bytes.tar");
  testing::internal::CaptureStdout();
  EXPECT_EQ(tar::TarConsoleCommand({"-l", archive}), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(tar::TarConsoleCommand({"-x", archive, "-C", dir_.path()}), 1);
}

}  // namespace

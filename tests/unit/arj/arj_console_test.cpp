/*
 * Runs the ARJ console entry point on a crafted two-member archive and checks its exit codes,
 * listing text and extracted files, plus silent archive detection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archives/arj/arj.h"
#include "archives/arj/arj_console.h"
#include "arj_crafted.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using arj_test::CraftArchive;
using arj_test::CraftedMember;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Only name and data are set; every other header field keeps CraftedMember's defaults.
CraftedMember Member(const std::string& name, const std::string& data) {
  CraftedMember member;
  member.name = name;
  member.data = data;
  return member;
}

class ArjConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripted host and the ARJ state are reset before each test, and the ARJ state again
    // after it, so nothing leaks between tests.
    scripted::Reset();
    arj::ResetArjState();
    WriteFile(archive, CraftArchive({Member("d/one.txt", "1"), Member("two.txt", "22")}));
  }
  void TearDown() override { arj::ResetArjState(); }

  // dir must stay declared before archive: members initialise in declaration order, and archive's
  // initialiser calls dir.File.
  TempDir dir;
  std::string archive = dir.File("a.arj");
};

TEST_F(ArjConsoleTest, ListPrintsTheLinesAndTheTotals) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(arj::RunArjConsole({"-l", archive}), 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed,
            "       1       1     1 Kb     1 Kb 29/02/04 12:00 stored d/one.txt\n"
            "       2       2     1 Kb     1 Kb 29/02/04 12:00 stored two.txt\n"
            "2 member(s), 3 bytes, 3 bytes compressed\n");
}

TEST_F(ArjConsoleTest, ExtractKeepsDirectoriesUnderTheGivenFolder) {
  TempDir out;
  EXPECT_EQ(arj::RunArjConsole({"-x", archive, "-C", out.path()}), 0);
  const char sep = host::PathSeparator();
  EXPECT_EQ(ReadFile(out.path() + sep + "d" + sep + "one.txt"), "1");
  EXPECT_EQ(ReadFile(out.File("two.txt")), "22");
}

TEST_F(ArjConsoleTest, ExtractCreatesTheGivenFolder) {
  TempDir out;
  const std::string folder = out.File("new");
  EXPECT_EQ(arj::RunArjConsole({"-x", archive, "-C", folder}), 0);
  EXPECT_EQ(ReadFile(folder + host::PathSeparator() + "two.txt"), "22");
}

TEST_F(ArjConsoleTest, ExtractNamedMembersOnly) {
  TempDir out;
  // Naming a member extracts only it, so the other member's directory is never created; naming an
  // absent member returns 1.
  EXPECT_EQ(arj::RunArjConsole({"-x", archive, "-C", out.path(), "two.txt"}), 0);
  EXPECT_EQ(ReadFile(out.File("two.txt")), "22");
  EXPECT_FALSE(FileExists(out.File("d")));
  EXPECT_EQ(arj::RunArjConsole({"-x", archive, "-C", out.path(), "three.txt"}), 1);
}

TEST_F(ArjConsoleTest, BadUsage) {
  // Each usage error returns 2: a missing archive, an extra argument, -C without a folder, and an
  // option the console does not accept.
  EXPECT_EQ(arj::RunArjConsole({"-l"}), 2);
  EXPECT_EQ(arj::RunArjConsole({"-l", archive, "extra"}), 2);
  EXPECT_EQ(arj::RunArjConsole({"-x", archive, "-C"}), 2);
  EXPECT_EQ(arj::RunArjConsole({"-t", archive}), 2);
}

TEST_F(ArjConsoleTest, RecognisesArchivesSilently) {
  EXPECT_TRUE(arj::IsArjArchive(archive));
  const std::string stubbed = dir.File("sfx.exe");
  // 2000 bytes placed before the archive still leave it recognised.
  WriteFile(stubbed, std::string(2000, 'M') + ReadFile(archive));
  EXPECT_TRUE(arj::IsArjArchive(stubbed));
  const std::string other = dir.File("other.bin");
  WriteFile(other, testing_support::RandomBytes(5000, 9));
  EXPECT_FALSE(arj::IsArjArchive(other));
  EXPECT_FALSE(arj::IsArjArchive(dir.File("absent.arj")));
  EXPECT_FALSE(arj::IsArjArchive(dir.path()));
  // Detection must not show any box, even for absent or unreadable paths.
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

}  // namespace

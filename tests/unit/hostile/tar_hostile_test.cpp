// TAR members whose names or hard links try to leave the destination. A TAR name loses its
// leading separators and drive prefix (it becomes relative), so absolute names land inside;
// ".." is refused with a box naming the member (or the link). Nothing is written outside, and
// no hard link copies a file from outside the destination.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_extract.h"
#include "folder_tree.h"
#include "hostile_names.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "stored_archives.h"
#include "test_files.h"

namespace {

// Caption of the TAR extractor's refusal boxes; Reported needs this caption, the unsafe-name
// message and the member's name in one box.
constexpr const char* kCaption = "Brivana_TAR error";
constexpr const char* kUnsafe = "Unsafe name in the archive, member not extracted :";
// Content of secret.txt, which sits beside out/ and so outside the destination; tests check that
// it stays unchanged and that no extracted file reads back as it.
constexpr const char* kSecret = "the secret outside";

// True when some component, split on '/' or '\\', is exactly "..". "a/../b" gives true, "..x" and
// "a/..b" give false, and "a\\.." gives true because the last component runs to the end of the
// name.
bool HasParentComponent(const std::string& name) {
  std::size_t start = 0;
  // The <= lets the loop visit the empty component after a trailing separator; after the last
  // component start becomes size + 1, which ends the loop. An empty name visits one empty
  // component and returns false.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

// dir_ holds out/, a.tar and secret.txt; each extraction runs with the current directory set to
// out/, which is the destination.
class TarHostile : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    testing_support::ResetTestSession();
    // out_ has to exist before Extract can change into it.
    ASSERT_TRUE(files::MakeDirectory(out_));
    testing_support::WriteFile(dir_.File("secret.txt"), kSecret);
    // Saved so that Extract and TearDown can return to it; otherwise the next test would start
    // inside this test's temporary directory.
    saved_directory_ = files::CurrentDirectory();
  }
  void TearDown() override {
    // Restores the directory even when an assertion in Extract returned before its own change
    // back.
    files::ChangeDirectory(saved_directory_);
    testing_support::ResetTestSession();
  }

  // Extracts into out/ (the current directory, as the explorer sets it).
  void Extract(const std::vector<hostile::TarMember>& members, bool keep_directories) {
    // The archive is rewritten on every call, so the loops reuse one a.tar path.
    testing_support::WriteFile(archive_, hostile::StoredTar(members));
    testing_support::ResetTestSession();
    // The keep-directories setting is made after the session reset, so it holds for this run.
    testing_support::ArchiveSettings().extract_keep_directories = keep_directories;
    // TarExtractAll is given no destination; it writes relative to the current directory.
    ASSERT_TRUE(files::ChangeDirectory(out_));
    tar::TarExtractAll(testing_support::TestSession(), archive_,
                       testing_support::HereWithSettings(), testing_support::Boxes());
    ASSERT_TRUE(files::ChangeDirectory(saved_directory_));
  }

  // Plain substring search, so a caller can frame a name with newlines to pin it exactly.
  bool Reported(const std::string& name) const {
    const auto& boxes = scripted::Current().boxes;
    return std::any_of(boxes.begin(), boxes.end(), [&](const scripted::Box& b) {
      return b.caption == kCaption && b.text.find(kUnsafe) != std::string::npos &&
             b.text.find(name) != std::string::npos;
    });
  }

  testing_support::TempDir dir_;
  std::string out_ = dir_.File("out");
  std::string archive_ = dir_.File("a.tar");
  std::string saved_directory_;
};

TEST_F(TarHostile, NoMemberIsWrittenOutsideTheDestination) {
  for (const bool keep_directories : {false, true}) {
    SCOPED_TRACE(keep_directories);
    // Clears the first pass's boxes so that Reported sees only this pass's own boxes.
    scripted::Reset();
    std::vector<hostile::TarMember> members;
    for (const auto& h : hostile::HostileNames()) members.push_back({h.name, "evil", ""});
    Extract(members, keep_directories);

    // a.tar and secret.txt are the fixture's own files beside out/; any other entry outside out/
    // fails the test.
    EXPECT_EQ(hostile::WrittenOutside(dir_.path(), "out", {"a.tar", "secret.txt"}),
              std::vector<std::string>{});
    EXPECT_EQ(testing_support::ReadFile(dir_.File("secret.txt")), kSecret);
    // An absolute name lands inside, made relative.
    const std::string made_relative = keep_directories ? "tmp/brivana-hostile-victim"
                                                        : "brivana-hostile-victim";
    const auto inside = testing_support::ListTree(out_);
    EXPECT_NE(std::find(inside.begin(), inside.end(), made_relative), inside.end());
    // Refusal boxes are checked only when directories are kept; flat runs assert nothing about
    // boxes.
    if (keep_directories) {
      for (const auto& h : hostile::HostileNames()) {
        // Each name with a ".." component, such as "x/../y" but not "..foo", must have its own
        // box.
        if (HasParentComponent(h.name)) {
          EXPECT_TRUE(Reported(h.name)) << h.name;
        }
      }
    }
  }
}

// A name in an extended header's path record meets the same rules as one in the header: the
// same reports and the same tree as the ustar names give.
TEST_F(TarHostile, PaxNamesMeetTheSameRulesAsHeaderNames) {
  for (const bool keep_directories : {false, true}) {
    SCOPED_TRACE(keep_directories);
    std::vector<std::vector<std::string>> texts;
    std::vector<std::vector<std::string>> trees;
    // The same names are written once as header names and once through the extended header's path
    // record (the fourth member field), and the two passes are compared.
    for (const bool pax : {false, true}) {
      scripted::Reset();
      // out/ is emptied between passes so that the second pass's tree is not mixed with the
      // first's.
      std::filesystem::remove_all(out_);
      ASSERT_TRUE(files::MakeDirectory(out_));
      std::vector<hostile::TarMember> members;
      for (const auto& h : hostile::HostileNames()) members.push_back({h.name, "evil", "", pax});
      Extract(members, keep_directories);
      EXPECT_EQ(hostile::WrittenOutside(dir_.path(), "out", {"a.tar", "secret.txt"}),
                std::vector<std::string>{});
      std::vector<std::string> shown;
      for (const scripted::Box& box : scripted::Current().boxes) shown.push_back(box.text);
      texts.push_back(shown);
      trees.push_back(testing_support::ListTree(out_));
    }
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(trees[1], trees[0]);
    // Guards against both passes extracting nothing, which would make the equal trees meaningless.
    EXPECT_FALSE(trees[1].empty());
  }
}

TEST_F(TarHostile, AFileWithoutANameIsReportedButTheDestinationsOwnEntryIsNot) {
  for (const bool keep_directories : {false, true}) {
    SCOPED_TRACE(keep_directories);
    scripted::Reset();
    Extract({{"./", "", ""}, {".", "evil", ""}}, keep_directories);

    // The newline and space around the name keep "." from matching inside the box text for "./".
    EXPECT_TRUE(Reported("\n. \n")) << "the file named \".\"";
    EXPECT_FALSE(Reported("\n./ \n")) << "the destination's own entry";
    // Neither member creates anything: "./" is the destination itself and "." is refused.
    EXPECT_EQ(testing_support::ListTree(out_), std::vector<std::string>{});
  }
}

TEST_F(TarHostile, HardLinksPointingOutsideCopyNothingFromThere) {
  // Absolute path of the real secret, so the absolute link points at a file that exists.
  const std::string absolute_secret = dir_.File("secret.txt");
  const std::vector<hostile::TarMember> members = {
      {"up.txt", "", "../secret.txt"},
      {"up2.txt", "", "a/../../secret.txt"},
      {"back.txt", "", "..\\secret.txt"},
      {"absolute.txt", "", absolute_secret},
      {"drive.txt", "", "C:\\secret.txt"},
      {"self.txt", "", "self.txt"},
  };
  Extract(members, true);

  EXPECT_EQ(hostile::WrittenOutside(dir_.path(), "out", {"a.tar", "secret.txt"}),
            std::vector<std::string>{});
  // Every extracted file is read, whether its link was refused or made relative; entries ending in
  // '/' are directories and are skipped.
  for (const std::string& path : testing_support::ListTree(out_)) {
    if (path.back() == '/') continue;
    EXPECT_NE(testing_support::ReadFile(out_ + host::PathSeparator() + path), kSecret) << path;
  }
  // Only the ".." targets have to be reported; the absolute, drive and self links are not required
  // to raise a box.
  for (const char* link : {"../secret.txt", "a/../../secret.txt", "..\\secret.txt"})
    EXPECT_TRUE(Reported(link)) << link;
}

}  // namespace

// Opening real archives: the kind by content or extension, decompression, self-extractors and
// the decompressed copy's lifetime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "archive_events.h"
#include "explorer/commands.h"
#include "explorer/engines.h"
#include "explorer/model.h"
#include "explorer/open_archive.h"
#include "explorer_fixture.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using explorer::Model;
using testing_support::FixturePath;
using testing_support::ReadFile;
using testing_support::WriteFile;

class OpenArchiveTest : public explorer_test::ExplorerTest {};

// Member names in the order the listing read them.
std::vector<std::string> Entries(const Model& m) {
  std::vector<std::string> names;
  for (const archives::Entry& entry : m.entries) names.push_back(entry.name);
  return names;
}

TEST_F(OpenArchiveTest, KindByExtensionWhenTheContentSaysNothing) {
  const std::string tar = explorer_test::TarBytes({{"a.txt", "alpha"}});
  struct Case {
    const char* name;
    int kind;
  };
  // When the content gives no kind, only a final extension of exactly .tar, in either case, makes
  // the file a TAR. x.tarball, x.tar.bak and a name without an extension stay unknown, and
  // OpenArchive returns false for them.
  const Case cases[] = {
      {"x.tar", explorer::kKindTar},  {"x.TAR", explorer::kKindTar},
      {"x.tarball", explorer::kKindNone}, {"noextension", explorer::kKindNone},
      {"x.tar.bak", explorer::kKindNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Path(c.name), tar);
    Model m;
    EXPECT_EQ(explorer::OpenArchive(commands_, m, Path(c.name)), c.kind != explorer::kKindNone);
    EXPECT_EQ(m.kind, c.kind);
    if (c.kind == explorer::kKindTar) {
      // OpenArchive only settles the kind; the entries come from the separate ListArchive call.
      explorer::ListArchive(m);
      EXPECT_TRUE(m.listing_valid);
      EXPECT_EQ(Entries(m), std::vector<std::string>{"a.txt"});
    }
  }
}

// The archive is found again after the current directory moved, however it was named.
TEST_F(OpenArchiveTest, RelativeArchivePathSurvivesAChangeOfDirectory) {
  WriteTar("t.tar", {{"docs/a.txt", "alpha"}});
  ASSERT_TRUE(files::ChangeDirectory(dir_.path()));
  Model m;
  // The archive is opened by a relative name, and then the current directory moves into out. The
  // extraction below still finds the archive and, given an empty destination, writes into the new
  // current directory, keeping the docs folder.
  ASSERT_TRUE(Open(m, "t.tar"));
  files::MakeDirectory(Path("out"));
  ASSERT_TRUE(files::ChangeDirectory(Path("out")));
  explorer::ExtractEntry(m, "docs/a.txt",
                         explorer::ExtractOptionsInto(commands_, ""));
  const char sep = host::PathSeparator();
  EXPECT_EQ(ReadFile(Path("out") + sep + "docs" + sep + "a.txt"), "alpha");
  // An empty list of boxes means nothing was reported to the user along the way.
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(OpenArchiveTest, GzippedTarNamedDatIsRecognisedByContent) {
  // The .dat name says nothing, so the gzip layer and the TAR inside it are both found by their
  // content.
  const std::string archive =
      Gzipped(WriteTar("inner.tar", {{"docs/a.txt", "alpha"}, {"b.txt", "beta"}}), "backup.dat");
  Model m;
  ASSERT_TRUE(Open(m, archive));
  EXPECT_EQ(m.kind, explorer::kKindTar);
  EXPECT_EQ(m.format, &archives::FormatOf(archives::FormatId::kTar));
  EXPECT_EQ(Entries(m), (std::vector<std::string>{"docs/a.txt", "b.txt"}));
  EXPECT_NE(m.archive_path, archive);  // the decompressed file is shown
  // On a fixed disk the decompressed file is where the treatment put it, and it is kept.
  EXPECT_TRUE(commands_.open_state.decompressed_copy.empty());
  // With decompress_to_temporary left off no copy was recorded, so CloseExplorer has no copy to
  // delete.
  explorer::CloseExplorer(commands_);
  EXPECT_TRUE(files::Exists(m.archive_path));
}

// proj.tgz opened beside the user's own proj.tar: the user is asked before it is replaced.
// Yes replaces it; No keeps it whole and shows the archive from a copy in the work folder.
TEST_F(OpenArchiveTest, CompressedTarAsksBeforeReplacingAFileOfItsRestoredName) {
  const std::string archive = Gzipped(WriteTar("proj.tar", {{"a.txt", "alpha"}}), "proj.tgz");
  const std::string users = "the user's own proj.tar";
  // No is tried first and Yes second. The user's proj.tar is written afresh each round, since the
  // Yes round replaces it.
  for (const int answer : {host::kAnswerNo, host::kAnswerYes}) {
    SCOPED_TRACE(answer);
    WriteFile(Path("proj.tar"), users);
    scripted::Reset();
    // One queued answer, for the one question the open is expected to ask.
    scripted::Current().box_answers = {answer};
    Model m;
    ASSERT_TRUE(Open(m, archive));
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana question");
    EXPECT_EQ(Entries(m), std::vector<std::string>{"a.txt"});
    if (answer == host::kAnswerNo) {
      EXPECT_EQ(ReadFile(Path("proj.tar")), users);
      // With No, the archive is read from a copy in the work folder, under the restored name.
      EXPECT_EQ(m.archive_path, Work("proj.tar"));
    } else {
      EXPECT_EQ(m.archive_path, Path("proj.tar"));
      EXPECT_NE(ReadFile(Path("proj.tar")), users);
    }
    explorer::CloseExplorer(commands_);
    // With either answer, closing removes the work folder's copy and leaves the temporary
    // directory empty.
    EXPECT_TRUE(TempNames().empty());
  }
}

// Two explorers (or console commands) at once on two archives of the same name: each reads its
// own copy, and a user's file of that name in the temporary directory is never touched.
TEST_F(OpenArchiveTest, CopiesOfTwoArchivesOfTheSameNameNeverMeet) {
  // Both copies go to the temporary directory, where a user's file already waits under the same
  // restored name, p.tar.
  commands_.open_state.decompress_to_temporary = true;
  files::MakeDirectory(Path("a"));
  files::MakeDirectory(Path("b"));
  const std::string one = Gzipped(WriteTar("p.tar", {{"1.txt", "1"}}), "a/p.tgz");
  const std::string two = Gzipped(WriteTar("p.tar", {{"2.txt", "2"}}), "b/p.tgz");
  WriteFile(Temp("p.tar"), "the user's own p.tar");
  Model first;
  ASSERT_TRUE(Open(first, one));
  explorer::WorkFolder other_explorers;
  // Swapping the work folder out stands for another explorer holding its own. Clearing
  // decompressed_copy keeps the next open from deleting the first copy, as it would delete a copy
  // of its own.
  std::swap(other_explorers, commands_.work_folder);
  commands_.open_state.decompressed_copy.clear();
  Model second;
  ASSERT_TRUE(Open(second, two));
  EXPECT_NE(first.archive_path, second.archive_path);
  EXPECT_EQ(Entries(first), std::vector<std::string>{"1.txt"});
  EXPECT_EQ(Entries(second), std::vector<std::string>{"2.txt"});
  // The first copy still holds the first archive byte for byte, so the second open did not write
  // over it.
  EXPECT_EQ(ReadFile(first.archive_path), explorer_test::TarBytes({{"1.txt", "1"}}));
  explorer::CloseExplorer(commands_);
  // Removing that other folder and closing this explorer leaves only the user's p.tar.
  other_explorers.Remove();
  EXPECT_EQ(ReadFile(Temp("p.tar")), "the user's own p.tar");
  EXPECT_EQ(TempNames(), std::vector<std::string>{"p.tar"});
}

TEST_F(OpenArchiveTest, TemporaryCopyGoesOnTheNextOpenAndOnClose) {
  commands_.open_state.decompress_to_temporary = true;  // as for a floppy
  const std::string first = Gzipped(WriteTar("one.tar", {{"1.txt", "1"}}), "one.tgz");
  const std::string second = Gzipped(WriteTar("two.tar", {{"2.txt", "2"}}), "two.tgz");

  Model m;
  ASSERT_TRUE(Open(m, first));
  // The recorded copy is also the path shown, and it lies inside the temporary directory.
  const std::string first_copy = commands_.open_state.decompressed_copy;
  EXPECT_EQ(first_copy, m.archive_path);
  EXPECT_EQ(first_copy.rfind(temp_.path(), 0), 0u) << first_copy;
  EXPECT_EQ(Entries(m), std::vector<std::string>{"1.txt"});

  // Opening another archive deletes the first recorded copy and records the new one.
  ASSERT_TRUE(Open(m, second));
  EXPECT_FALSE(files::Exists(first_copy));
  const std::string second_copy = commands_.open_state.decompressed_copy;
  EXPECT_TRUE(files::Exists(second_copy));
  EXPECT_EQ(Entries(m), std::vector<std::string>{"2.txt"});

  explorer::CloseExplorer(commands_);
  EXPECT_FALSE(files::Exists(second_copy));
  EXPECT_TRUE(TempNames().empty());
  EXPECT_TRUE(files::Exists(first));  // the user's archives stay
  EXPECT_TRUE(files::Exists(second));
}

TEST_F(OpenArchiveTest, SelfExtractorsResolveToTheirInnerKind) {
  const std::string zip_sfx = Path("zipped.exe");
  WriteFile(zip_sfx, ReadFile(FixturePath("zip/libarchive_test_read_format_zip_sfx.exe")));
  const std::string arj_sfx = Path("arjed.exe");
  // An ARJ archive placed behind MZ and 3000 filler bytes acts as a self-extractor whose archive
  // must be found past the stub. The third file is MZ followed by random bytes, with no archive in
  // it.
  WriteFile(arj_sfx, "MZ" + std::string(3000, 'M') + ReadFile(FixturePath("arj/text_lf3.arj")));
  const std::string neither = Path("neither.exe");
  WriteFile(neither, "MZ" + testing_support::RandomBytes(4000, 3));

  Model m;
  ASSERT_TRUE(explorer::OpenArchive(commands_, m, zip_sfx));
  // Opening alone leaves the kind at kKindExe; ListArchive finds the ZIP inside and changes the
  // kind.
  EXPECT_EQ(m.kind, explorer::kKindExe);
  explorer::ListArchive(m);
  EXPECT_EQ(m.kind, explorer::kKindZip);
  EXPECT_TRUE(m.listing_valid);
  EXPECT_FALSE(m.entries.empty());

  ASSERT_TRUE(Open(m, arj_sfx));
  EXPECT_EQ(m.kind, explorer::kKindArj);
  EXPECT_EQ(Entries(m), std::vector<std::string>{"lf3.txt"});

  // The scripted host is reset, so the failing open starts with no recorded boxes or queued
  // answers.
  scripted::Reset();
  EXPECT_FALSE(Open(m, neither));
  EXPECT_EQ(m.kind, explorer::kKindZip);
  // The failed open leaves the listing marked invalid.
  EXPECT_FALSE(m.listing_valid);
}

#ifndef _WIN32
// A self-extractor made by the ARJ program itself.
TEST_F(OpenArchiveTest, ArjProgramSelfExtractorIsArj) {
  WriteFile(Path("note.txt"), "hello");
  // On Linux the program names the self-extractor without an extension.
  const std::string command = "cd '" + dir_.path() +
                              "' && arj a -je1 -y sfx note.txt >/dev/null 2>&1 && mv sfx sfx.exe";
  // The command must succeed, so the arj program has to be installed for this test to get past
  // this point.
  ASSERT_EQ(std::system(command.c_str()), 0);
  Model m;
  ASSERT_TRUE(Open(m, Path("sfx.exe")));
  // Opening by the .exe name resolves, through the listing, to ARJ with its one member.
  EXPECT_EQ(m.kind, explorer::kKindArj);
  EXPECT_EQ(Entries(m), std::vector<std::string>{"note.txt"});
}
#endif

}  // namespace

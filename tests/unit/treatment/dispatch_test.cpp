// One dropped item: archives go to the explorer, everything else to a treatment in the
// chosen direction, and a restore ends with its follow-up action.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>
#include <thread>

#include "platform/command_line.h"
#include "platform/files.h"
#include "folder_tree.h"
#include "platform/host.h"
#include "split/piece_header.h"
#include "split/split.h"
#include "treatment_env.h"

namespace {

using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::TreatmentTest;
using testing_support::WriteFile;

class Dispatch : public TreatmentTest {
 protected:
#ifndef _WIN32
  // A program, in a folder whose name holds a blank, that writes its first argument into
  // `written` (it runs on its own).
  std::string Recorder(const std::string& written) {
    const std::string folder = dir.File("my programs");
    std::filesystem::create_directories(folder);
    const std::string program = folder + "/record " + std::to_string(++recorders_);
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$1\" >" +
                           command_line::QuotedForShell(written) + "\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
  }
  std::string Recorder() { return Recorder(marker()); }
  std::string marker() {
    return dir.File("started.txt");
  }
  int recorders_ = 0;
  std::string WaitForMarker() {
    for (int i = 0; i < 500 && !files::Exists(marker()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < 100; ++i) {
      const std::string text = files::Exists(marker()) ? ReadFile(marker()) : "";
      if (!text.empty() && text.back() == '\n') return text.substr(0, text.size() - 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "<nothing started>";
  }
#endif
};

TEST_F(Dispatch, PlainFileIsCompressedUnderItsTitle) {
  std::string path = dir.File("notes.txt");
  WriteFile(path, TextBytes(5000));
  script().title = "Brivana";
  std::string title_during_run;
  script().on_progress = [&](int) { title_during_run = scripted::Current().title; };
  EXPECT_EQ(DispatchAlone(path), 1);
  EXPECT_EQ(title_during_run, "ZIP " + path);
  EXPECT_EQ(script().title, "Brivana");
  EXPECT_TRUE(files::Exists(path + ".bvz"));
}

// Three files dropped at once: every one is logged in the order of the drop, and one summary
// totals them all.
TEST_F(Dispatch, DropOfSeveralFilesLogsEveryFileAndTotalsThemAll) {
  const std::vector<std::string> names = {"one.txt", "two.txt", "three.txt"};
  std::vector<std::string> expected;
  {
    treatment::Drop drop(settings, dialogue);
    for (const std::string& name : names) {
      std::string path = dir.File(name);
      WriteFile(path, TextBytes(3000));
      EXPECT_EQ(drop.Dispatch(path), 1);
      expected.push_back("ZIP  :" + path);
      expected.push_back("To   :" + path + ".bvz");
    }
    EXPECT_EQ(drop.totals().files_treated, 3u);
  }
  std::vector<std::string> file_lines;
  for (const std::string& line : script().log) {
    if (line.rfind("ZIP  :", 0) == 0 || line.rfind("To   :", 0) == 0) file_lines.push_back(line);
  }
  EXPECT_EQ(file_lines, expected);
  ASSERT_GE(script().log.size(), 2u);
  EXPECT_EQ(script().log[script().log.size() - 2].substr(0, 17), "total    3 files,");
  EXPECT_EQ(script().log_clears, 1);
  EXPECT_EQ(script().beeps, 1);
}

// An item dispatched while another is being treated (a drop let through by a box's message
// loop) is refused; a piece that is no piece of any set joins nothing.
TEST_F(Dispatch, BusyRefusesAndSplitPiecesWait) {
  std::string path = dir.File("notes.txt");
  WriteFile(path, TextBytes(5000));
  std::string late = dir.File("late.txt");
  WriteFile(late, "text");
  {
    treatment::Drop drop(settings, dialogue);
    int nested = -1;
    script().on_progress = [&](int) {
      if (nested < 0) nested = drop.Dispatch(late);
    };
    EXPECT_EQ(drop.Dispatch(path), 1);
    EXPECT_EQ(nested, 0);
  }
  script() = scripted::Script{};
  EXPECT_FALSE(files::Exists(late + ".bvz"));
  std::string piece = dir.File("piece.001");
  WriteFile(piece, "SP26 and the rest");
  EXPECT_EQ(DispatchAlone(piece), 0);
  EXPECT_EQ(script().log_clears, 0);
}

// A dropped piece: the set is joined beside its pieces (or into the destination), and the
// joined file is logged as any output is. A piece missing or cut short is an error that
// leaves no joined file anywhere.
class DroppedPiece : public Dispatch {
 protected:
  void SetUp() override {
    Dispatch::SetUp();
    unattended = true;  // as the console without a terminal
    source_ = dir.File("report.doc");
    bytes_ = TextBytes(30000);
    WriteFile(source_, bytes_);
    ASSERT_EQ(split::SplitFile(source_, 11, true).code, split::kSplitDone);
    ASSERT_FALSE(files::Exists(source_));
  }
  std::string Piece(unsigned n) const { return split::PieceName(source_, n); }
  std::string source_;
  std::string bytes_;
};

TEST_F(DroppedPiece, JoinsBesideThePiecesAndLogsIt) {
  std::string piece = Piece(1);
  DispatchAlone(piece);
  EXPECT_EQ(ReadFile(source_), bytes_);
  ASSERT_GE(script().log.size(), 2u);
  EXPECT_EQ(script().log[0], "JOIN :" + Piece(1));
  EXPECT_EQ(script().log[1], "To   :" + source_);
  EXPECT_FALSE(drop_failed);
}

TEST_F(DroppedPiece, JoinsIntoTheDestination) {
  settings.use_destination = 1;
  settings.destination = dir.File("out");
  std::string piece = Piece(2);
  DispatchAlone(piece);
  EXPECT_EQ(ReadFile(dir.File("out") + host::PathSeparator() + "report.doc"), bytes_);
  EXPECT_FALSE(files::Exists(source_));
}

TEST_F(DroppedPiece, MissingOrShortPieceIsAnErrorAndLeavesNothing) {
  const std::string middle = ReadFile(Piece(2));
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "cut short");
    script() = scripted::Script{};
    if (missing) {
      files::Remove(Piece(2));
    } else {
      WriteFile(Piece(2), middle.substr(0, middle.size() - 4000));
    }
    std::string piece = Piece(1);
    EXPECT_EQ(DispatchAlone(piece), 0);
    EXPECT_TRUE(drop_failed);
    EXPECT_FALSE(files::Exists(source_));
    const std::vector<std::string> pieces =
        missing ? std::vector<std::string>{"report.doc1.spt", "report.doc3.spt"}
                : std::vector<std::string>{"report.doc1.spt", "report.doc2.spt", "report.doc3.spt"};
    EXPECT_EQ(testing_support::ListTree(dir.path()), pieces);
    ASSERT_FALSE(script().boxes.empty());
    if (!missing) {
      EXPECT_EQ(script().boxes[0].caption, "UnSplit message");
      EXPECT_EQ(script().boxes[0].text,
                "The piece [ " + Piece(2) +
                    " ] does not hold the bytes of its split set\n\n(cut short, or from another "
                    "split of the file) : I can't restore [ report.doc ]");
    }
  }
}

#ifndef _WIN32
TEST_F(Dispatch, ZipByContentOpensTheExplorer) {
  explorer_program = Recorder();
  std::string path = dir.File("data.dat");
  WriteFile(path, std::string("PK\x03\x04", 4) + "rest");
  EXPECT_EQ(DispatchAlone(path), 1);
  EXPECT_EQ(WaitForMarker(), path);
  EXPECT_EQ(script().log_clears, 0);  // no treatment ran
}

TEST_F(Dispatch, TarByExtensionOpensTheExplorerWhateverItsCase) {
  explorer_program = Recorder();
  std::string path = dir.File("Backup.TAR");
  WriteFile(path, std::string(1024, '\0'));
  EXPECT_EQ(DispatchAlone(path), 1);
  EXPECT_EQ(path, dir.File("Backup.TAR"));  // a case-sensitive name is not changed
  EXPECT_EQ(WaitForMarker(), path);
  EXPECT_FALSE(files::Exists(path + ".bvz"));
}

TEST_F(Dispatch, RestoredTarOpensTheExplorerInsteadOfTheFollowUp) {
  // A gzip member whose stored name is "docs.tar".
  const std::string original =
      ReadFile(testing_support::FixturePath("gzip/gz_small_fixed_huffman.gz"));
  std::string path = dir.File("docs.gz");
  WriteFile(path, original.substr(0, 10) + std::string("docs.tar\0", 9) + original.substr(20));
  explorer_program = Recorder();
  settings.association = 2;
  const std::string viewer_marker = dir.File("viewer.txt");
  settings.viewver = Recorder(viewer_marker);
  EXPECT_EQ(DispatchAlone(path), 1);
  EXPECT_EQ(WaitForMarker(), dir.File("docs.tar"));
  EXPECT_FALSE(files::Exists(viewer_marker));
}

TEST_F(Dispatch, NamesFromAFileNeverRunAsCommands) {
  // The stored name becomes the restored .tar that the explorer is started on.
  const std::string original =
      ReadFile(testing_support::FixturePath("gzip/gz_small_fixed_huffman.gz"));
  const std::string stored = "a;touch pwned;b.tar";
  std::string path = dir.File("evil.gz");
  WriteFile(path, original.substr(0, 10) + stored + std::string(1, '\0') + original.substr(20));
  explorer_program = Recorder();
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(DispatchAlone(path), 1);
  EXPECT_EQ(WaitForMarker(), dir.File(stored));
  std::filesystem::current_path(previous);
  EXPECT_FALSE(files::Exists(dir.File("pwned")));
  EXPECT_EQ(host::CommandLineArgument("it's"), "'it'\\''s'");
}

TEST_F(Dispatch, FollowUpStartsTheViewerOnTheRestoredFile) {
  std::string path = CopyFixture("gzip/gz_small_fixed_huffman.gz", "hello.gz");
  settings.association = 2;
  settings.viewver = Recorder();
  EXPECT_EQ(DispatchAlone(path), 1);
  EXPECT_EQ(WaitForMarker(), dir.File("hello.txt"));
}

// The explorer and the viewer live in a folder with a blank, and so do the files they get:
// each path reaches them whole.
TEST_F(Dispatch, PathsWithBlanksReachTheStartedProgramWhole) {
  const std::string folder = dir.File("my files");
  std::filesystem::create_directories(folder);
  std::string archive = folder + "/old backup.tar";
  WriteFile(archive, std::string(1024, '\0'));
  explorer_program = Recorder();
  EXPECT_EQ(DispatchAlone(archive), 1);
  EXPECT_EQ(WaitForMarker(), folder + "/old backup.tar");

  files::Remove(marker());
  std::string compressed = folder + "/hello there.gz";
  WriteFile(compressed, ReadFile(testing_support::FixturePath("gzip/gz_small_fixed_huffman.gz")));
  settings.association = 2;
  settings.viewver = Recorder();
  EXPECT_EQ(DispatchAlone(compressed), 1);
  EXPECT_EQ(WaitForMarker(), folder + "/hello.txt");
}
#endif

}  // namespace

/*
 * Checks the join of piece files into the test's temporary directory through UnsplitIntoTemp. It
 * takes a piece path and, on success, replaces it with the joined file's path. It returns the file
 * type it found, or ".spt" when the join ends without a usable file. The join reads each piece in
 * order and asks for a missing one with an OK/Cancel box followed by an open-file prompt; with
 * look_beside, it takes the piece from beside the starting one instead. The scripted host plays
 * the user: box answers and chosen files are queued in order, and each box and prompt is recorded
 * with its text, style and owner.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "split/split.h"
#include "split_fixture.h"
#include "unsplit_into_temp.h"

namespace {

using split_testing::SplitTest;
using split_testing::WriteRawPiece;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::WriteFile;

constexpr unsigned kSmallPieceKb = 11;
constexpr std::size_t kThreePieces = 30'000;  // 11264 + 11264 + 7472

// Builds the text of the box that asks for a piece. Here disk and of come from the piece just
// read, set is the name in that piece's header, and want is the file being restored. need and
// need_of are the next expected piece and the set's piece count.
std::string AskText(unsigned disk, unsigned of, const std::string& set, const std::string& want,
                    unsigned need, unsigned need_of) {
  return "This is the disk [ " + std::to_string(disk) + " ] of [ " + std::to_string(of) +
         " ] of splitted file [ " + set + " ]\n\nTo restore [ " + want + " ] , I need the disk [ " +
         std::to_string(need) + " ] of [ " + std::to_string(need_of) + " ]\n\nwith the file : [ " +
         want + std::to_string(need) + ".spt ]\n\n                         search It ? \n";
}

// Adds helpers that make a set of 11 Kb pieces in the work folder and queue the user's answers for
// the join.
class UnsplitTest : public SplitTest {
 protected:
  // Splits a new file `name` of the work folder into pieces of 11 Kb; returns its bytes.
  std::string SplitSource(const std::string& name, std::size_t size, std::uint32_t seed = 1) {
    const std::string bytes = TextBytes(size, seed);
    WriteFile(work_.File(name), bytes);
    EXPECT_EQ(split::SplitFile(work_.File(name), kSmallPieceKb, false).code, split::kSplitDone);
    // Reset drops what the split recorded, so each test's checks see only the join.
    scripted::Reset();
    return bytes;
  }
  std::string PiecePath(const std::string& name, int number) {
    return work_.File(name) + std::to_string(number) + ".spt";
  }
  // Queues answers in order: boxes holds the box answers, and files holds the paths the open-file
  // prompts return.
  void Answer(std::vector<int> boxes, std::vector<std::string> files) {
    auto& s = scripted::Current();
    for (int b : boxes) s.box_answers.push_back(b);
    for (auto& f : files) s.open_file_answers.push_back(f);
  }
};

TEST_F(UnsplitTest, JoinsFromPieceOneAskingForEachFollowingPiece) {
  const std::string bytes = SplitSource("data.bin", kThreePieces);
  Answer({host::kAnswerOk, host::kAnswerOk}, {PiecePath("data.bin", 2), PiecePath("data.bin", 3)});
  std::string path = PiecePath("data.bin", 1);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".bin");

  // On success the path now names the joined file in the temporary directory.
  EXPECT_EQ(path, JoinedPath("data.bin"));
  EXPECT_EQ(ReadFile(path), bytes);
  const auto& s = scripted::Current();
  ASSERT_EQ(s.boxes.size(), 2u);
  EXPECT_EQ(s.boxes[0].caption, "unsplit message");
  EXPECT_EQ(s.boxes[0].owner, host::Owner::kNone);
  EXPECT_EQ(s.boxes[0].style, host::kBoxOkCancel);
  // Piece 1 has just been read, so the box says disk 1 of 3 and asks for disk 2.
  EXPECT_EQ(s.boxes[0].text, AskText(1, 3, "data.bin", "data.bin", 2, 3));
  EXPECT_EQ(s.boxes[1].text, AskText(2, 3, "data.bin", "data.bin", 3, 3));
  ASSERT_EQ(s.open_file_prompts.size(), 2u);
  const auto& prompt = s.open_file_prompts[0];
  // The file prompt belongs to the explorer window, unlike the boxes, which have no owner; its one
  // filter offers .spt files.
  EXPECT_EQ(prompt.owner, host::Owner::kExplorer);
  EXPECT_EQ(prompt.title, "Look for data.bin2.spt");
  EXPECT_EQ(prompt.initial_name, "data.bin2.spt");
  ASSERT_EQ(prompt.filters.size(), 1u);
  EXPECT_EQ(prompt.filters[0].first, "split files (*.spt) ");
  EXPECT_EQ(prompt.filters[0].second, "*.spt");
  EXPECT_EQ(s.open_file_prompts[1].title, "Look for data.bin3.spt");
}

TEST_F(UnsplitTest, StartingFromPieceTwoAsksForDiskOneThenTwoThenThree) {
  const std::string bytes = SplitSource("data.bin", kThreePieces);
  Answer({host::kAnswerOk, host::kAnswerOk, host::kAnswerOk},
         {PiecePath("data.bin", 1), PiecePath("data.bin", 2), PiecePath("data.bin", 3)});
  std::string path = PiecePath("data.bin", 2);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".bin");

  EXPECT_EQ(ReadFile(path), bytes);
  const auto& s = scripted::Current();
  ASSERT_EQ(s.boxes.size(), 3u);
  // Starting from piece 2, the join first asks for piece 1. After that it asks for piece 2 again,
  // although piece 2 was the starting one, and then for piece 3.
  EXPECT_EQ(s.boxes[0].text, AskText(2, 3, "data.bin", "data.bin", 1, 3));
  EXPECT_EQ(s.boxes[1].text, AskText(1, 3, "data.bin", "data.bin", 2, 3));
  EXPECT_EQ(s.boxes[2].text, AskText(2, 3, "data.bin", "data.bin", 3, 3));
}

TEST_F(UnsplitTest, PieceOfAnotherSetIsNeverCopiedAndTheBoxNamesItsSet) {
  // The two sets use different seeds so their contents differ, and a wrongly joined piece would
  // show in the bytes.
  const std::string bytes = SplitSource("alpha.txt", kThreePieces, 1);
  SplitSource("beta.txt", kThreePieces, 2);
  Answer({host::kAnswerOk, host::kAnswerOk, host::kAnswerOk},
         {PiecePath("beta.txt", 2), PiecePath("alpha.txt", 2), PiecePath("alpha.txt", 3)});
  std::string path = PiecePath("alpha.txt", 1);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".txt");

  EXPECT_EQ(ReadFile(path), bytes);
  const auto& s = scripted::Current();
  ASSERT_EQ(s.boxes.size(), 3u);
  // The wrong piece's box names that piece's own set, beta.txt, while still asking for alpha.txt's
  // piece 2.
  EXPECT_EQ(s.boxes[1].text, AskText(2, 3, "beta.txt", "alpha.txt", 2, 3));
  ASSERT_EQ(s.open_file_prompts.size(), 3u);
  // The next prompt is titled with the name taken from the wrongly offered piece.
  EXPECT_EQ(s.open_file_prompts[1].title, "Look for beta.txt2.spt");
  EXPECT_EQ(s.open_file_prompts[1].initial_name, "beta.txt2.spt");
}

// Two splits of the same file at different sizes give pieces with the same name and number;
// the count tells them apart, so the data of one never lands in the other.
TEST_F(UnsplitTest, PieceOfAnotherSplitOfTheSameFileIsAskedForAgain) {
  const std::string bytes = SplitSource("same.txt", kThreePieces);
  testing_support::TempDir other;
  WriteFile(other.File("same.txt"), bytes);
  // 15 Kb is 15,360 bytes, so the other split has two pieces, of 15,360 and 14,640 bytes.
  ASSERT_EQ(split::SplitFile(other.File("same.txt"), 15, false).code, split::kSplitDone);  // 2 pieces
  scripted::Reset();
  const std::string other_piece_2 = other.File("same.txt2.spt");
  Answer({host::kAnswerOk, host::kAnswerOk, host::kAnswerOk},
         {other_piece_2, PiecePath("same.txt", 2), PiecePath("same.txt", 3)});
  std::string path = PiecePath("same.txt", 1);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".txt");

  EXPECT_EQ(ReadFile(path), bytes);
  ASSERT_EQ(scripted::Current().boxes.size(), 3u);
  // The other piece says 2 of 2, a count other than 3, so it is refused and piece 2 is asked for
  // again.
  EXPECT_EQ(scripted::Current().boxes[1].text, AskText(2, 2, "same.txt", "same.txt", 2, 3));
}

TEST_F(UnsplitTest, FileThatIsNoPieceIsAskedForAgain) {
  const std::string bytes = SplitSource("data.bin", kThreePieces);
  // The name ends in .spt, so it passes the prompt's filter, but the file holds no piece header.
  const std::string stranger = work_.File("notes.spt");
  WriteFile(stranger, "just some text, no piece header");
  Answer({host::kAnswerOk, host::kAnswerOk, host::kAnswerOk},
         {stranger, PiecePath("data.bin", 2), PiecePath("data.bin", 3)});
  std::string path = PiecePath("data.bin", 1);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".bin");

  EXPECT_EQ(ReadFile(path), bytes);
  ASSERT_EQ(scripted::Current().boxes.size(), 3u);
  // A file with no piece header gets its own wording in place of the disk line.
  EXPECT_EQ(scripted::Current().boxes[1].text,
            "[ " + stranger +
                " ] is not a readable piece of a split file\n\nTo restore [ data.bin ] , I need "
                "the disk [ 2 ] of [ 3 ]\n\nwith the file : [ data.bin2.spt ]\n\n          "
                "               search It ? \n");
}

TEST_F(UnsplitTest, StartingFileThatIsNoPieceEndsWithSpt) {
  std::string path = work_.File("short.spt");
  // The starting file is shorter than a 266-byte header.
  WriteFile(path, "SP26 but far too short");
  const std::string before = path;

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".spt");

  EXPECT_EQ(path, before);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "UnSplit message");
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "[ " + before + " ] is not a readable piece of a split file");
}

// Giving up, in the box or in the file prompt, ends with ".spt", leaves the path alone and
// leaves no partial joined file behind (it would later pass for the whole file).
TEST_F(UnsplitTest, CancelledSearchEndsWithSptAndLeavesNoOutput) {
  struct Case {
    const char* what;
    std::vector<int> boxes;
  };
  // In the second case the box gets OK but no file is queued, so the prompt yields no file, as the
  // case's name describes.
  const std::vector<Case> cases = {{"cancel in the box", {host::kAnswerCancel}},
                                   {"cancel in the file prompt", {host::kAnswerOk}}};
  SplitSource("data.bin", kThreePieces);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted::Reset();
    Answer(c.boxes, {});
    std::string path = PiecePath("data.bin", 1);

    EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".spt");

    EXPECT_EQ(path, PiecePath("data.bin", 1));
    // No joined file is left, even though piece 1 had already been read.
    EXPECT_FALSE(FileExists(JoinedPath("data.bin")));
  }
}

TEST_F(UnsplitTest, ExistingOutputIsKeptOnNo) {
  SplitSource("data.bin", kThreePieces);
  WriteFile(JoinedPath("data.bin"), "joined earlier");
  Answer({host::kAnswerNo}, {});
  std::string path = PiecePath("data.bin", 1);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".bin");

  // On No the join stops and returns the earlier joined file's path and type without asking for
  // any piece.
  EXPECT_EQ(path, JoinedPath("data.bin"));
  EXPECT_EQ(ReadFile(path), "joined earlier");
  const auto& s = scripted::Current();
  ASSERT_EQ(s.boxes.size(), 1u) << "no piece is asked for";
  EXPECT_EQ(s.boxes[0].caption, "Unsplit question?");
  EXPECT_EQ(s.boxes[0].text,
            "file " + JoinedPath("data.bin") + " already exist \n\nReplace ? \n\n");
  EXPECT_EQ(s.boxes[0].style, host::kBoxYesNo);
  EXPECT_EQ(s.boxes[0].owner, host::Owner::kNone);
  EXPECT_TRUE(s.open_file_prompts.empty());
}

TEST_F(UnsplitTest, ExistingOutputIsReplacedOnYes) {
  const std::string bytes = SplitSource("data.bin", kThreePieces);
  WriteFile(JoinedPath("data.bin"), std::string(100'000, 'o'));
  Answer({host::kAnswerYes, host::kAnswerOk, host::kAnswerOk},
         {PiecePath("data.bin", 2), PiecePath("data.bin", 3)});
  std::string path = PiecePath("data.bin", 1);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".bin");

  EXPECT_EQ(ReadFile(JoinedPath("data.bin")), bytes);
  // There are three boxes: the replace question and two piece requests.
  EXPECT_EQ(scripted::Current().boxes.size(), 3u);
}

TEST_F(UnsplitTest, ExactMultipleJoinsFromTwoPieces) {
  const std::string bytes = SplitSource("even.dat", 2 * 11264);
  // The exact multiple of 2 × 11,264 bytes leaves a header-only piece 3, while the headers count
  // only two pieces.
  ASSERT_TRUE(FileExists(PiecePath("even.dat", 3)));
  Answer({host::kAnswerOk}, {PiecePath("even.dat", 2)});
  std::string path = PiecePath("even.dat", 1);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".dat");

  EXPECT_EQ(ReadFile(path), bytes);
  EXPECT_EQ(scripted::Current().open_file_prompts.size(), 1u) << "piece 3 is never asked for";
}

TEST_F(UnsplitTest, EmptySourceJoinsFromItsOnlyPiece) {
  SplitSource("nothing.log", 0);
  std::string path = PiecePath("nothing.log", 1);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".log");

  EXPECT_EQ(ReadFile(path), "");
  // The only piece counts zero pieces, so no box asks for more.
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(UnsplitTest, TypeComesFromTheFirstBytesElseTheNameElseSpt) {
  struct Case {
    std::string name;
    std::string data;
    std::string type;
  };
  // The rows cover a type taken from the data's first bytes, a type from the name's last
  // extension, and ".spt" when neither gives a type.
  const std::vector<Case> cases = {
      {"archive.dat", std::string("PK\x03\x04", 4) + "rest", ".zip"},
      {"packed.bin", std::string("\x1f\x8b\x08\x00", 4), ".tgz"},
      {"old.ARJ.txt", "plain text", ".txt"},
      {"README", "plain text", ".spt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::Reset();
    const std::string piece = work_.File(c.name + "1.spt");
    WriteRawPiece(piece, c.name, 1, 1, c.data);
    std::string path = piece;

    EXPECT_EQ(testing_support::UnsplitIntoTemp(path), c.type);

    // With ".spt" the path stays on the piece, but the joined file is still written, as the next
    // check reads it.
    EXPECT_EQ(path, c.type == ".spt" ? piece : JoinedPath(c.name));
    EXPECT_EQ(ReadFile(JoinedPath(c.name)), c.data);
  }
}

// The name in a piece header comes from outside: only its last component is used, so a join
// never writes outside the temporary directory.
TEST_F(UnsplitTest, HeaderNameGivesOnlyItsLastComponent) {
  struct Case {
    std::string stored;
    std::string joined;  // empty: refused
  };
  // Stored names with separators of either kind, drive prefixes or parent steps keep only their
  // last component. Names whose last component is empty, "." or ".." are refused.
  const std::vector<Case> cases = {
      {"../escape.txt", "escape.txt"},
      {"..\\..\\escape.txt", "escape.txt"},
      {"/etc/escape.txt", "escape.txt"},
      {"C:\\windows\\escape.txt", "escape.txt"},
      {"c:escape.txt", "escape.txt"},
      {"sub/dir/escape.txt", "escape.txt"},
      {"..", ""},
      {".", ""},
      {"dir/..", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    scripted::Reset();
    // A fresh folder for each case keeps the crafted piece from clashing with the previous case's
    // piece.
    testing_support::TempDir pieces;
    const std::string piece = pieces.File("crafted1.spt");
    WriteRawPiece(piece, c.stored, 1, 1, "payload");
    std::string path = piece;

    const std::string type = testing_support::UnsplitIntoTemp(path);

    if (c.joined.empty()) {
      EXPECT_EQ(type, ".spt");
      EXPECT_EQ(path, piece);
      ASSERT_EQ(scripted::Current().boxes.size(), 1u);
      EXPECT_EQ(scripted::Current().boxes[0].caption, "UnSplit message");
      EXPECT_EQ(scripted::Current().boxes[0].text, "The piece [ " + piece +
                                                       " ] names no usable file : [ " + c.stored +
                                                       " ]\n\n I can't restore it");
    } else {
      EXPECT_EQ(type, ".txt");
      EXPECT_EQ(path, JoinedPath(c.joined));
      EXPECT_EQ(ReadFile(path), "payload");
      std::filesystem::remove(path);  // so that the next case is not asked to replace it
    }
  }
  // After all cases the temporary directory must be empty, and nothing may have been written one
  // level above it.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(temp_.path()))
    left.push_back(entry.path().filename().string());
  EXPECT_TRUE(left.empty());
  EXPECT_FALSE(FileExists(temp_.path() + host::PathSeparator() + ".." + host::PathSeparator() +
                          "escape.txt"));
}

// Without anybody to ask, each missing piece is taken beside the piece the join started
// with, by its expected name; when it is not there the join stops with ".spt".
TEST_F(UnsplitTest, LooksBesideTheFirstPieceWhenNobodyCanBeAsked) {
  const std::string bytes = SplitSource("data.bin", kThreePieces);
  std::string path = PiecePath("data.bin", 2);

  // With look_beside, pieces 1 and 3 are taken by name from the starting piece's folder.
  EXPECT_EQ(testing_support::UnsplitIntoTemp(path, /*look_beside=*/true), ".bin");

  EXPECT_EQ(ReadFile(path), bytes);
  EXPECT_TRUE(scripted::Current().boxes.empty());
  EXPECT_TRUE(scripted::Current().open_file_prompts.empty());
}

TEST_F(UnsplitTest, LookingBesideStopsWithSptWhenAPieceIsMissing) {
  SplitSource("data.bin", kThreePieces);
  std::filesystem::remove(PiecePath("data.bin", 3));
  std::string path = PiecePath("data.bin", 1);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path, /*look_beside=*/true), ".spt");

  EXPECT_EQ(path, PiecePath("data.bin", 1));
  EXPECT_FALSE(FileExists(JoinedPath("data.bin")));
  // The request box for the missing piece 3 is still recorded, though nobody answers it.
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].text, AskText(2, 3, "data.bin", "data.bin", 3, 3));
}

// The joined file cannot be created (a directory holds its name): the join says so and ends
// with ".spt" instead of offering the directory as the joined file.
TEST_F(UnsplitTest, OutputThatCannotBeCreatedEndsWithSpt) {
  SplitSource("data.bin", kThreePieces);
  // A directory at the joined file's path makes creating that file fail.
  std::filesystem::create_directories(JoinedPath("data.bin"));
  std::string path = PiecePath("data.bin", 1);

  EXPECT_EQ(testing_support::UnsplitIntoTemp(path), ".spt");

  EXPECT_EQ(path, PiecePath("data.bin", 1));
  // The directory is left in place after the failed join.
  EXPECT_TRUE(std::filesystem::is_directory(JoinedPath("data.bin")));
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "UnSplit message");
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "can' t create " + JoinedPath("data.bin") + " \n\n probably a disk Full or protected");
}

}  // namespace

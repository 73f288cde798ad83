/*
 * Checks SplitFile on real files in the fixture's work folder. It covers piece sizes and headers,
 * the header-only piece after an exact multiple, the replace question for existing piece files,
 * and stopping on a caught signal. It also covers the refusal of sets over 127 pieces and keeping
 * the source whenever a split does not complete. Pieces are read back with ReadRawPiece, which
 * parses them by offset, apart from the code under test. The returned Split carries a result code,
 * the piece count written to the headers, and the list of piece paths written.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "folder_tree.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "split/split.h"
#include "split_fixture.h"

namespace {

using split_testing::ReadRawPiece;
using split_testing::SplitTest;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::RandomBytes;
using testing_support::WriteFile;

constexpr std::size_t kPiece1420 = 1420 * 1024;  // 1,454,080 bytes

// A piece name is the full source path followed by the piece number and ".spt".
std::string Piece(const std::string& source, int number) {
  return source + std::to_string(number) + ".spt";
}

TEST_F(SplitTest, ThreeMillionBytesAt1420KbGiveThreePiecesEachSayingThree) {
  const std::string source = work_.File("report.doc");
  const std::string bytes = RandomBytes(3'000'000, 7);
  WriteFile(source, bytes);

  const split::Split split = split::SplitFile(source, 1420, false);
  ASSERT_EQ(split.code, split::kSplitDone);

  // The last piece holds 3,000,000 - 2 × 1,454,080 = 91,840 bytes.
  const std::vector<std::size_t> data_sizes = {1'454'080, 1'454'080, 91'840};
  std::string joined;
  for (int n = 1; n <= 3; ++n) {
    const auto piece = ReadRawPiece(Piece(source, n));
    EXPECT_EQ(piece.signature, "SP26");
    EXPECT_EQ(piece.name, "report.doc");
    EXPECT_EQ(piece.piece_number, n);
    EXPECT_EQ(piece.piece_count, 3);
    EXPECT_EQ(piece.data.size(), data_sizes[n - 1]) << "piece " << n;
    joined += piece.data;
  }
  EXPECT_EQ(joined, bytes);
  EXPECT_FALSE(FileExists(Piece(source, 4)));
  EXPECT_EQ(split.piece_count, 3u);
  EXPECT_EQ(split.pieces_written,
            (std::vector<std::string>{Piece(source, 1), Piece(source, 2), Piece(source, 3)}));
  EXPECT_TRUE(FileExists(source)) << "the source is kept without the delete-input flag";
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(SplitTest, ExactMultipleAddsAHeaderOnlyPieceAndHeadersSayTwo) {
  const std::string source = work_.File("twice.bin");
  WriteFile(source, RandomBytes(2 * kPiece1420, 3));

  const split::Split split = split::SplitFile(source, 1420, false);
  ASSERT_EQ(split.code, split::kSplitDone);

  for (int n = 1; n <= 3; ++n) {
    const auto piece = ReadRawPiece(Piece(source, n));
    EXPECT_EQ(piece.piece_number, n);
    EXPECT_EQ(piece.piece_count, 2);
    // After two full pieces the splitter still writes a third piece with no data. Yet every
    // header, and the returned count, say two, so the header-only piece is left out of the count.
    EXPECT_EQ(piece.data.size(), n < 3 ? kPiece1420 : 0u) << "piece " << n;
  }
  EXPECT_FALSE(FileExists(Piece(source, 4)));
  EXPECT_EQ(split.piece_count, 2u);
}

TEST_F(SplitTest, EmptyFileGivesOneHeaderOnlyPieceSayingZero) {
  const std::string source = work_.File("empty.txt");
  WriteFile(source, "");

  ASSERT_EQ(split::SplitFile(source, 1420, false).code, split::kSplitDone);

  const auto piece = ReadRawPiece(Piece(source, 1));
  EXPECT_EQ(piece.piece_number, 1);
  // An empty source gives one header-only piece whose header counts zero pieces.
  EXPECT_EQ(piece.piece_count, 0);
  EXPECT_TRUE(piece.data.empty());
  EXPECT_FALSE(FileExists(Piece(source, 2)));
}

// A file of a piece's name is the user's: the split asks before replacing it, as a compression
// does, and writes nothing at all when the user keeps it.
TEST_F(SplitTest, ExistingPieceFilesAreReplacedOnlyOnYes) {
  const std::string source = work_.File("again.bin");
  WriteFile(source, RandomBytes(20'000, 4));
  const std::string users = std::string(100'000, 'x');
  WriteFile(Piece(source, 2), users);

  // The queued No answers the replace question for piece 2, and the split returns kSplitDeclined.
  scripted::Current().box_answers = {host::kAnswerNo};
  EXPECT_EQ(split::SplitFile(source, 11, false).code, split::kSplitDeclined);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana question");
  EXPECT_EQ(scripted::Current().boxes[0].text,
            Piece(source, 2) + " : \n This file already exist !\n Replace it ? ");
  EXPECT_EQ(ReadFile(Piece(source, 2)), users);
  // Piece 1 does not exist either, so every piece name is checked before the first piece is
  // written.
  EXPECT_FALSE(FileExists(Piece(source, 1)));

  scripted::Reset();
  scripted::Current().box_answers = {host::kAnswerYes};
  // Yes lets the split run. The single box is still the question, and piece 2's 100,000 bytes are
  // replaced by 20,000 - 11,264 = 8,736 bytes of data.
  ASSERT_EQ(split::SplitFile(source, 11, false).code, split::kSplitDone);
  EXPECT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(ReadRawPiece(Piece(source, 1)).data.size(), 11u * 1024);
  EXPECT_EQ(ReadRawPiece(Piece(source, 2)).data.size(), 20'000u - 11 * 1024);
  // ListTree shows that no extra or leftover files remain beside the source and its two pieces.
  EXPECT_EQ(testing_support::ListTree(work_.path()),
            (std::vector<std::string>{"again.bin", "again.bin1.spt", "again.bin2.spt"}));
}

// A request to end that arrived before the split's next step stops it there: no piece, not
// even a part of one, and the source stays although it was to be deleted.
TEST_F(SplitTest, StopSignalStopsTheSplitAndKeepsTheSource) {
  const std::string source = work_.File("big.bin");
  const std::string bytes = RandomBytes(200'000, 5);
  WriteFile(source, bytes);
  {
    // CatchScope makes SIGTERM be recorded instead of ending the process. Raising it before the
    // call means the split finds a pending request at its very first step.
    const interrupt::CatchScope catching;
    std::raise(SIGTERM);
    EXPECT_EQ(split::SplitFile(source, 11, true).code, split::kSplitStopped);
  }
  EXPECT_EQ(interrupt::Received(), SIGTERM);
  // Clear drops the recorded signal, so later tests do not see it.
  interrupt::Clear();
  EXPECT_EQ(testing_support::ReadFile(source), bytes);
  EXPECT_EQ(testing_support::ListTree(work_.path()), std::vector<std::string>{"big.bin"});
}

TEST_F(SplitTest, HeaderKeepsOnlyTheBaseNameOfTheSource) {
  const std::string source = work_.File("base name.with.dots");
  WriteFile(source, "abc");
  ASSERT_EQ(split::SplitFile(source, 1420, false).code, split::kSplitDone);
  EXPECT_EQ(ReadRawPiece(Piece(source, 1)).name, "base name.with.dots");
}

TEST_F(SplitTest, DeleteInputRemovesTheSourceAfterACompleteSplit) {
  const std::string source = work_.File("gone.bin");
  WriteFile(source, RandomBytes(30'000, 5));
  ASSERT_EQ(split::SplitFile(source, 11, true).code, split::kSplitDone);
  EXPECT_FALSE(FileExists(source));
  // 30,000 bytes at 11,264 bytes per piece give three pieces, so piece 3 must exist.
  EXPECT_TRUE(FileExists(Piece(source, 3)));
}

TEST_F(SplitTest, MissingSourceReturnsZeroSilentlyAndWritesNothing) {
  const std::string source = work_.File("absent.bin");
  // A source that cannot be opened gives kSplitCannotOpen, with no box and no pieces.
  EXPECT_EQ(split::SplitFile(source, 1420, true).code, split::kSplitCannotOpen);
  EXPECT_FALSE(FileExists(Piece(source, 1)));
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

// A header counts pieces in one signed byte: a set of more than 127 piece files cannot be
// described, so such a split is refused before any piece is written.
TEST_F(SplitTest, MoreThan127PiecesAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::size_t length;
    bool refused;
  };
  // At 11,264 bytes per piece, the limit is crossed once the full pieces plus any header-only
  // piece come to more than 127 files.
  const std::size_t piece = 11 * 1024;
  const std::vector<Case> cases = {
      {126 * piece + 1, false},  // 127 pieces, the last one short
      {127 * piece - 1, false},  // 127 pieces
      {127 * piece, true},       // 127 full pieces and a header-only one: 128 files
      {200 * piece, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    scripted::Reset();
    // Each case gets its own folder, so pieces left by an earlier case never raise the replace
    // question.
    testing_support::TempDir folder;
    const std::string source = folder.File("big.bin");
    WriteFile(source, std::string(c.length, 'q'));

    // Delete-input is set, so the refused cases also show that the source survives.
    const int result = split::SplitFile(source, 11, true).code;

    if (c.refused) {
      EXPECT_EQ(result, split::kSplitRefused);
      EXPECT_FALSE(FileExists(Piece(source, 1)));
      EXPECT_TRUE(FileExists(source)) << "a refused split never deletes its source";
      ASSERT_EQ(scripted::Current().boxes.size(), 1u);
      const auto& box = scripted::Current().boxes[0];
      EXPECT_EQ(box.caption, "Split message");
      EXPECT_EQ(box.text, "The piece size is too small for :" + source +
                              " \n\n it would need more than 127 pieces");
      EXPECT_EQ(box.style, host::kBoxOk);
    } else {
      EXPECT_EQ(result, split::kSplitDone);
      EXPECT_TRUE(FileExists(Piece(source, 127)));
      EXPECT_FALSE(FileExists(Piece(source, 128)));
      EXPECT_EQ(ReadRawPiece(Piece(source, 127)).piece_count, 127);
      EXPECT_TRUE(scripted::Current().boxes.empty());
    }
  }
}

// A piece that cannot be created (here a directory holds its name) stops the split with the
// message, keeps what was written, and never deletes the source, whatever the flag says.
TEST_F(SplitTest, SplitStoppedByAnErrorNeverDeletesItsSource) {
  const std::string source = work_.File("keep.bin");
  const std::string bytes = RandomBytes(40'000, 6);
  WriteFile(source, bytes);
  const std::string blocked = Piece(source, 2);
  // A non-empty directory holding piece 2's name means piece 2 cannot be created, while piece 1
  // still can.
  std::filesystem::create_directories(blocked + host::PathSeparator() + "inside");

  EXPECT_EQ(split::SplitFile(source, 11, true).code, split::kSplitStopped);

  EXPECT_EQ(testing_support::ReadFile(source), bytes);
  EXPECT_EQ(ReadRawPiece(Piece(source, 1)).data.size(), 11u * 1024);
  // Only the creation error box appears; the directory does not bring up the replace question.
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Split message");
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "can' t create " + blocked + " \n\n probably a disk Full or protected");
}

}  // namespace

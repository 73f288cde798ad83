// A full disk or a failing read while a file is cut into pieces or joined again: the source
// and the pieces stay whole, no incomplete file is left to pass for a whole one, and the box
// is the split's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "armed_fault.h"
#include "folder_tree.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "split/piece_header.h"
#include "split/split.h"
#include "temp_override.h"
#include "test_files.h"
#include "unsplit_into_temp.h"

namespace {

using lost_data::ArmedFault;
using testing_support::ReadFile;

constexpr unsigned kPieceKb = 20;
constexpr std::int64_t kPieceBytes = kPieceKb * 1024;
constexpr std::int64_t kHeader = static_cast<std::int64_t>(split::kHeaderSize);
constexpr std::size_t kSourceSize = 50000;  // pieces of 20480, 20480 and 9040 bytes

class SplitLostData : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    source_ = work_.File("data.bin");
    bytes_ = testing_support::RandomBytes(kSourceSize, 13);
    testing_support::WriteFile(source_, bytes_);
  }

  std::string Piece(unsigned n) const { return split::PieceName(source_, n); }

  std::vector<std::string> PieceBytes() const {
    std::vector<std::string> all;
    for (unsigned n = 1; n <= 3; ++n) all.push_back(ReadFile(Piece(n)));
    return all;
  }

  testing_support::TempDir work_;
  testing_support::TempDir temp_;
  testing_support::TempDirectoryOverride temp_override_{temp_.path()};
  std::string source_;
  std::string bytes_;
};

TEST_F(SplitLostData, DiskFullInTheLastPieceLeavesNoShortPieceToJoin) {
  {
    ArmedFault full(3 * kHeader + 2 * kPieceBytes + 1000, ArmedFault::kOff);
    EXPECT_EQ(split::SplitFile(source_, kPieceKb, true).code, split::kSplitStopped);
  }
  EXPECT_EQ(ReadFile(source_), bytes_);
  EXPECT_FALSE(testing_support::FileExists(Piece(3)));
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Split message");
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "Write error on :" + Piece(3) + " \n\n probably a disk Full or protected");

  // What is left on disk never joins into a shorter file.
  scripted::Reset();
  std::string path = Piece(1);
  EXPECT_EQ(testing_support::UnsplitIntoTemp(path, /*look_beside=*/true), ".spt");
  EXPECT_EQ(path, Piece(1));
  EXPECT_TRUE(testing_support::ListTree(temp_.path()).empty());
}

TEST_F(SplitLostData, DiskFullWhileJoiningRemovesTheJoinedFileAndKeepsThePieces) {
  ASSERT_EQ(split::SplitFile(source_, kPieceKb, false).code, split::kSplitDone);
  const auto pieces = PieceBytes();
  std::string path = Piece(1);
  {
    ArmedFault full(kPieceBytes + 500, ArmedFault::kOff);
    EXPECT_EQ(testing_support::UnsplitIntoTemp(path, /*look_beside=*/true), ".spt");
  }
  EXPECT_EQ(path, Piece(1));
  EXPECT_EQ(PieceBytes(), pieces);
  EXPECT_TRUE(testing_support::ListTree(temp_.path()).empty());
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "UnSplit message");
  const std::string joined = temp_.File("data.bin");
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "Write error on :" + joined + " \n\n probably a disk Full or protected");
}

TEST_F(SplitLostData, ReadErrorInTheMiddleOfAPieceRemovesTheJoinedFile) {
  ASSERT_EQ(split::SplitFile(source_, kPieceKb, false).code, split::kSplitDone);
  const auto pieces = PieceBytes();
  std::string path = Piece(1);
  {
    // Piece 1 whole (its header is read again when the join looks for piece 2), then the
    // header of piece 2 and 100 bytes of its data.
    ArmedFault failing(ArmedFault::kOff, 3 * kHeader + kPieceBytes + 100);
    EXPECT_EQ(testing_support::UnsplitIntoTemp(path, /*look_beside=*/true), ".spt");
  }
  EXPECT_EQ(PieceBytes(), pieces);
  EXPECT_TRUE(testing_support::ListTree(temp_.path()).empty());
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "UnSplit message");
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "Read error on :" + Piece(2) + " \n\n probably a disk failure");
}

TEST_F(SplitLostData, ReadErrorWhileSplittingKeepsTheSource) {
  {
    ArmedFault failing(ArmedFault::kOff, kPieceBytes + 300);
    EXPECT_EQ(split::SplitFile(source_, kPieceKb, true).code, split::kSplitStopped);
  }
  EXPECT_EQ(ReadFile(source_), bytes_);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "Read error on :" + source_ + " \n\n probably a disk failure");
}

}  // namespace

// A full disk or a failing read while a TAR archive is extracted, added to or has a member
// deleted: the archive stays whole (it lists and extracts as before), no cut-short member is
// left behind, and the boxes are the TAR engine's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/tar/tar_add.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "armed_fault.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using lost_data::ArmedFault;
using testing_support::ReadFile;

constexpr std::size_t kMemberSize = 60000;

class TarLostData : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    testing_support::ResetTestSession();
    saved_directory_ = files::CurrentDirectory();
    ASSERT_TRUE(files::MakeDirectory(work_));
    ASSERT_TRUE(files::MakeDirectory(out_));
    ASSERT_TRUE(files::ChangeDirectory(work_));
    // Two members, added the way the explorer adds them: relative names, from the work folder.
    testing_support::WriteFile("first.bin", testing_support::RandomBytes(kMemberSize, 1));
    testing_support::WriteFile("second.bin", testing_support::RandomBytes(kMemberSize, 2));
    testing_support::WriteFile("third.bin", testing_support::RandomBytes(kMemberSize, 3));
    archives::EntryList entries;
    tar::TarCreateArchive(testing_support::TestSession(), archive_, testing_support::Boxes());
    tar::TarAddPath(testing_support::TestSession(), archive_, "first.bin", entries,
                    testing_support::AddWithSettings(), testing_support::Boxes());
    tar::TarAddPath(testing_support::TestSession(), archive_, "second.bin", entries,
                    testing_support::AddWithSettings(), testing_support::Boxes());
    ASSERT_EQ(entries.size(), 2u);
    archive_bytes_ = ReadFile(archive_);
    scripted::Reset();
  }
  void TearDown() override {
    files::ChangeDirectory(saved_directory_);
    testing_support::ResetTestSession();
  }

  // The archive still lists its two members and extracts them whole.
  void ExpectArchiveWhole() {
    testing_support::ResetTestSession();
    archives::EntryList entries;
    tar::TarListArchive(testing_support::TestSession(), archive_, entries,
                        testing_support::Boxes());
    ASSERT_EQ(entries.size(), 2u);
    testing_support::TempDir check;
    ASSERT_TRUE(files::ChangeDirectory(check.path()));
    tar::TarExtractAll(testing_support::TestSession(), archive_,
                       testing_support::HereWithSettings(), testing_support::Boxes());
    EXPECT_TRUE(ReadFile(check.File("first.bin")) == testing_support::RandomBytes(kMemberSize, 1));
    EXPECT_TRUE(ReadFile(check.File("second.bin")) == testing_support::RandomBytes(kMemberSize, 2));
    ASSERT_TRUE(files::ChangeDirectory(work_));
  }

  testing_support::TempDir dir_;
  std::string work_ = dir_.File("work");
  std::string out_ = dir_.File("out");
  std::string archive_ = dir_.File("a.tar");
  std::string archive_bytes_;
  std::string saved_directory_;
};

TEST_F(TarLostData, DiskFullWhileAddingKeepsTheArchiveWhole) {
  archives::EntryList entries;
  {
    ArmedFault full(20000, ArmedFault::kOff);
    tar::TarAddPath(testing_support::TestSession(), archive_, "third.bin", entries,
                    testing_support::AddWithSettings(), testing_support::Boxes());
  }
  // The box of the write that failed (the rest of the add then writes nothing).
  ASSERT_FALSE(scripted::Current().boxes.empty());
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana_TAR c error");
  ExpectArchiveWhole();
}

// The deletion itself shows no box (the explorer reports its failure): it returns 0. It
// removes only the copy it made: a user's file of the copy's usual name stays as it was.
TEST_F(TarLostData, InterruptedDeletionLeavesTheArchiveAndNoCopy) {
  const std::string occupant = dir_.File(tar::kDeletionCopyName);
  const std::string occupant_bytes = "the user's own file";
  for (const bool occupied : {false, true}) {
    for (const std::int64_t writable : {0, 5000, 40000}) {
      SCOPED_TRACE(testing::Message() << "occupied " << occupied << ", writable " << writable);
      scripted::Reset();
      testing_support::ResetTestSession();
      if (occupied) testing_support::WriteFile(occupant, occupant_bytes);
      {
        ArmedFault full(writable, ArmedFault::kOff);
        EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive_, "first.bin",
                                       testing_support::Boxes()),
                  0);
      }
      EXPECT_TRUE(ReadFile(archive_) == archive_bytes_) << "the archive changed";
      std::vector<std::string> expected = {"a.tar", "out/", "work/", "work/first.bin",
                                           "work/second.bin", "work/third.bin"};
      if (occupied) expected.insert(expected.begin() + 2, tar::kDeletionCopyName);
      EXPECT_EQ(testing_support::ListTree(dir_.path()), expected);
      if (occupied) {
        EXPECT_TRUE(testing_support::FileExists(occupant) && ReadFile(occupant) == occupant_bytes);
      }
    }
  }
  ExpectArchiveWhole();
}

TEST_F(TarLostData, ReadErrorDuringDeletionLeavesTheArchiveAndNoCopy) {
  {
    ArmedFault failing(ArmedFault::kOff, 30000);
    EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive_, "second.bin",
                                   testing_support::Boxes()),
              0);
  }
  EXPECT_TRUE(ReadFile(archive_) == archive_bytes_) << "the archive changed";
  EXPECT_FALSE(testing_support::FileExists(dir_.File(tar::kDeletionCopyName)));
  ExpectArchiveWhole();
}

TEST_F(TarLostData, DiskFullWhileExtractingLeavesNoCutShortMember) {
  ASSERT_TRUE(files::ChangeDirectory(out_));
  {
    ArmedFault full(kMemberSize + 1000, ArmedFault::kOff);
    tar::TarExtractAll(testing_support::TestSession(), archive_,
                       testing_support::HereWithSettings(), testing_support::Boxes());
  }
  ASSERT_TRUE(files::ChangeDirectory(work_));
  EXPECT_TRUE(ReadFile(archive_) == archive_bytes_) << "the archive changed";
  // The first member is whole; the second, cut short, is gone, and the box says so.
  EXPECT_EQ(testing_support::ListTree(out_), std::vector<std::string>{"first.bin"});
  EXPECT_TRUE(ReadFile(out_ + host::PathSeparator() + "first.bin") ==
              testing_support::RandomBytes(kMemberSize, 1));
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana_TAR error");
  EXPECT_EQ(scripted::Current().boxes[0].text.rfind("Impossible to write on file :", 0), 0u);
}

TEST_F(TarLostData, ReadErrorWhileExtractingLeavesNoCutShortMember) {
  ASSERT_TRUE(files::ChangeDirectory(out_));
  {
    ArmedFault failing(ArmedFault::kOff, 30000);
    tar::TarExtractAll(testing_support::TestSession(), archive_,
                       testing_support::HereWithSettings(), testing_support::Boxes());
  }
  ASSERT_TRUE(files::ChangeDirectory(work_));
  EXPECT_TRUE(ReadFile(archive_) == archive_bytes_) << "the archive changed";
  EXPECT_EQ(testing_support::ListTree(out_), std::vector<std::string>{});
  EXPECT_FALSE(scripted::Current().boxes.empty());
}

// A read that fails after the first record, with headers in that record: the extraction
// ends, with what the first record held, instead of taking the old record for the next one.
TEST_F(TarLostData, ReadErrorAfterARecordOfHeadersEndsTheExtraction) {
  const std::string archive = dir_.File("small.tar");
  archives::EntryList entries;
  tar::TarCreateArchive(testing_support::TestSession(), archive, testing_support::Boxes());
  for (int i = 0; i < 20; ++i) {
    const std::string name = "small" + std::to_string(i) + ".txt";
    testing_support::WriteFile(name, std::string(500, static_cast<char>('a' + i)));
    tar::TarAddPath(testing_support::TestSession(), archive, name, entries,
                    testing_support::AddWithSettings(), testing_support::Boxes());
  }
  const std::string bytes = ReadFile(archive);
  ASSERT_GT(bytes.size(), 2 * tar::kRecordSize);
  scripted::Reset();
  scripted::Current().box_limit = 100;
  ASSERT_TRUE(files::ChangeDirectory(out_));
  {
    ArmedFault failing(ArmedFault::kOff, tar::kRecordSize + 100);
    tar::TarExtractAll(testing_support::TestSession(), archive, testing_support::HereWithSettings(),
                       testing_support::Boxes());
  }
  ASSERT_TRUE(files::ChangeDirectory(work_));
  EXPECT_TRUE(ReadFile(archive) == bytes) << "the archive changed";
  // The first record holds the first ten members whole.
  const auto extracted = testing_support::ListTree(out_);
  EXPECT_EQ(extracted.size(), 10u);
  for (const std::string& name : extracted) EXPECT_EQ(ReadFile(out_ + "/" + name).size(), 500u);
  EXPECT_FALSE(scripted::Current().boxes.empty());
}

}  // namespace

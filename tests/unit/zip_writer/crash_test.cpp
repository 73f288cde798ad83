// Whatever stops a change (the disk filling up at any instant, a read that fails, the user's
// interrupt), the archive is the old one, byte for byte, or the new one, whole; the copy made
// beside it never stays behind.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "archive_events.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "scripted_host.h"
#include "test_files.h"
#include "writer_test_support.h"

namespace {

using testing_support::ListTree;
using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::WriteFile;
using zip_writer_test::Item;

constexpr std::size_t kLargeMember = 1024 * 1024 + 4096;
const std::string kWriteFailedBox =
    "Brivana_ZIP error|The new archive could not be written (the disk may be full): the "
    "archive is left as it was.\na.zip";
const std::string kReadFailedBox =
    "Brivana_ZIP error|This archive could not be read: it is left as it was.\na.zip";

// Arms the file layer's faults for its life.
struct ArmedFault {
  ArmedFault(std::int64_t writes_after, std::int64_t reads_after) {
    files::FailWritesAfter(writes_after);
    files::FailReadsAfter(reads_after);
  }
  ~ArmedFault() {
    files::FailWritesAfter(-1);
    files::FailReadsAfter(-1);
  }
};

class ZipCrash : public zip_writer_test::WriterTest {
 protected:
  void SetUp() override {
    WriterTest::SetUp();
    zip_writer_test::MakeTree(Folder("old"), {{"a.txt", TextBytes(30000, 1)},
                                              {"b.bin", RandomBytes(20000, 2)},
                                              {"big.txt", TextBytes(kLargeMember, 3)}});
    zip_writer_test::MakeTree(Folder("new"), {{"c.txt", TextBytes(40000, 4)},
                                              {"huge.txt", TextBytes(kLargeMember * 2, 5)},
                                              {"d.bin", RandomBytes(5000, 6)}});
    zip::WriteOptions options;
    options.threads = 2;
    ASSERT_EQ(Add("a.zip", {"old"}, options).status, zip::WriteStatus::kWritten);
    old_ = ReadFile("a.zip");
    tree_ = ListTree(dir_.path());
  }

  // An add of `new` and a deletion in one change.
  zip::WriteOutcome Change() {
    zip::ArchiveChanges changes;
    changes.add = {"new"};
    changes.remove = {"old/a.txt"};
    zip::WriteOptions options;
    options.threads = 2;
    return zip::ChangeZipArchive("a.zip", changes, options, testing_support::Boxes());
  }

  // The archive is the old one again, and nothing else was left.
  void ExpectOldArchive() {
    EXPECT_TRUE(ReadFile("a.zip") == old_);
    EXPECT_EQ(ListTree(dir_.path()), tree_);
  }

  // The size of the archive the change makes, found on a copy.
  std::int64_t NewSize() {
    const zip::WriteOutcome outcome = Change();
    EXPECT_EQ(outcome.status, zip::WriteStatus::kWritten);
    const auto size = static_cast<std::int64_t>(ReadFile("a.zip").size());
    WriteFile("a.zip", old_);
    scripted::Reset();
    return size;
  }

  std::string old_;
  std::vector<std::string> tree_;
};

TEST_F(ZipCrash, FullDiskAtAnyInstantLeavesTheOldArchive) {
  const std::int64_t size = NewSize();
  for (const std::int64_t room :
       {std::int64_t{0}, std::int64_t{1}, std::int64_t{29}, std::int64_t{31000}, size / 3, size / 2,
        size - 5000, size - 23, size - 1}) {
    SCOPED_TRACE(room);
    scripted::Reset();
    zip::WriteOutcome outcome;
    {
      const ArmedFault fault(room, -1);
      outcome = Change();
    }
    EXPECT_EQ(outcome.status, zip::WriteStatus::kFailed);
    EXPECT_EQ(outcome.removed, 0u);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kWriteFailedBox});
    ExpectOldArchive();
  }
  // With just enough room the change goes through.
  scripted::Reset();
  {
    const ArmedFault fault(size, -1);
    EXPECT_EQ(Change().status, zip::WriteStatus::kWritten);
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ReadBack("a.zip").count("new/huge.txt"), 1u);
}

TEST_F(ZipCrash, ReadFailureOfTheArchiveLeavesItAsItWas) {
  // A deletion reads nothing but the archive: its directory, then the members it copies.
  for (const std::int64_t allowed :
       {std::int64_t{0}, std::int64_t{10}, std::int64_t{5000}, std::int64_t{60000},
        static_cast<std::int64_t>(old_.size()) - 500}) {
    SCOPED_TRACE(allowed);
    scripted::Reset();
    zip::WriteOutcome outcome;
    {
      const ArmedFault fault(-1, allowed);
      outcome = Remove("a.zip", {"old/b.bin"});
    }
    EXPECT_EQ(outcome.status, zip::WriteStatus::kFailed);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kReadFailedBox});
    ExpectOldArchive();
  }
}

TEST_F(ZipCrash, ReadFailureOfAFileToAddLeavesOnlyThatFileOut) {
  // Past the archive's own bytes the reads are the new files': the one that fails is told
  // and left out, the archive is the new one with everything else.
  const auto past_archive = static_cast<std::int64_t>(old_.size()) * 2;
  for (const std::int64_t allowed : {past_archive + 100, past_archive + 50000}) {
    SCOPED_TRACE(allowed);
    scripted::Reset();
    WriteFile("a.zip", old_);
    zip::WriteOutcome outcome;
    {
      const ArmedFault fault(-1, allowed);
      outcome = Change();
    }
    ASSERT_EQ(outcome.status, zip::WriteStatus::kWritten);
    const auto tree = ReadBack("a.zip");
    EXPECT_EQ(tree.at("old/b.bin"), RandomBytes(20000, 2));
    EXPECT_EQ(tree.at("old/big.txt"), TextBytes(kLargeMember, 3));
    EXPECT_EQ(tree.count("old/a.txt"), 0u);
    std::size_t left_out = 0;
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"new/c.txt", TextBytes(40000, 4)},
             {"new/huge.txt", TextBytes(kLargeMember * 2, 5)},
             {"new/d.bin", RandomBytes(5000, 6)}}) {
      if (tree.count(name) == 0) {
        ++left_out;
        continue;
      }
      EXPECT_EQ(tree.at(name), bytes) << name;
    }
    EXPECT_GE(left_out, 1u);
    EXPECT_EQ(Boxes().size(), left_out);
    for (const std::string& box : Boxes())
      EXPECT_NE(box.find("This file could not be read through: it is not added."),
                std::string::npos)
          << box;
    for (const std::string& left : ListTree(dir_.path()))
      EXPECT_EQ(left.find("ttw~~zip"), std::string::npos) << left;
  }
}

TEST_F(ZipCrash, InterruptAtAnyInstantLeavesTheOldArchive) {
  for (const int percent : {0, 5, 30, 60, 95}) {
    SCOPED_TRACE(percent);
    scripted::Reset();
    interrupt::Clear();
    const interrupt::CatchScope catching;
    scripted::Current().on_progress = [percent](int shown) {
      if (shown >= percent) std::raise(SIGINT);
    };
    EXPECT_EQ(Change().status, zip::WriteStatus::kInterrupted);
    interrupt::Clear();
    EXPECT_TRUE(Boxes().empty());
    ExpectOldArchive();
  }
}

}  // namespace

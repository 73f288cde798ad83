// A full disk or a failing read while ARJ members are extracted: the archive stays whole,
// no cut-short member is left in the destination looking like a good one, and the boxes are
// the reader's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/arj/arj.h"
#include "armed_fault.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using lost_data::ArmedFault;

constexpr const char* kCaption = "Brivana_ARJ error ";

class ArjLostData : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    ASSERT_TRUE(files::MakeDirectory(out_));
    // The fixture holds one member, words30k.txt, compressed with method 1.
    archive_bytes_ = testing_support::ReadFile(testing_support::FixturePath("arj/words_m1.arj"));
    testing_support::WriteFile(archive_, archive_bytes_);
  }

  testing_support::TempDir dir_;
  std::string archive_ = dir_.File("words.arj");
  std::string out_ = dir_.File("out");
  std::string archive_bytes_;
};

TEST_F(ArjLostData, DiskFullRemovesTheCutShortMember) {
  {
    ArmedFault full(10000, ArmedFault::kOff);
    EXPECT_TRUE(arj::ExtractArjArchive(archive_, testing_support::IntoWithSettings(out_),
                                       testing_support::Boxes())
                    .Failed());
  }
  EXPECT_EQ(testing_support::ReadFile(archive_), archive_bytes_);
  EXPECT_EQ(testing_support::ListTree(out_), std::vector<std::string>{});
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, kCaption);
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "Can't write file. Disk full? or protected? \nwords30k.txt");
}

TEST_F(ArjLostData, ReadErrorInTheMiddleRemovesTheCutShortMember) {
  // In the headers, and in the member's data (headers are read more than once).
  for (const std::int64_t readable : {60, 6000}) {
    SCOPED_TRACE(readable);
    scripted::Reset();
    {
      ArmedFault failing(ArmedFault::kOff, readable);
      EXPECT_TRUE(arj::ExtractArjArchive(archive_, testing_support::IntoWithSettings(out_),
                                         testing_support::Boxes())
                      .Failed());
    }
    EXPECT_EQ(testing_support::ReadFile(archive_), archive_bytes_);
    EXPECT_EQ(testing_support::ListTree(out_), std::vector<std::string>{});
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    EXPECT_EQ(scripted::Current().boxes[0].caption, kCaption);
    EXPECT_EQ(scripted::Current().boxes[0].text,
              "Can't read file or unexpected end of file \n" + archive_);
  }
}

}  // namespace

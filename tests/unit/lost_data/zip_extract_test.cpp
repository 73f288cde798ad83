// A full disk or a failing read while ZIP members are decoded: the archive stays whole, and
// the engine's reports become the explorer's boxes, the same texts in the same order as a
// restore of the drop zone shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/zip/zip_reader.h"
#include "armed_fault.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using lost_data::ArmedFault;

class ZipLostData : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    ASSERT_TRUE(files::MakeDirectory(out_));
    archive_bytes_ =
        testing_support::ReadFile(testing_support::FixturePath("zip/zip_deflate_dirs.zip"));
    testing_support::WriteFile(archive_, archive_bytes_);
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const scripted::Box& box : scripted::Current().boxes)
      boxes.push_back(box.caption + "|" + box.text);
    return boxes;
  }

  testing_support::TempDir dir_;
  std::string archive_ = dir_.File("words.zip");
  std::string out_ = dir_.File("out");
  std::string archive_bytes_;
};

TEST_F(ZipLostData, DiskFullSaysSoOnce) {
  {
    ArmedFault full(3000, ArmedFault::kOff);
    EXPECT_TRUE(zip::ExtractZipArchive(archive_, testing_support::IntoWithSettings(out_),
                                       testing_support::Boxes())
                    .Failed());
  }
  EXPECT_EQ(testing_support::ReadFile(archive_), archive_bytes_);
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"Brivana Error disk full|" + archive_ + " ===> " + out_ +
                                     host::PathSeparator() +
                                     "text40k.txt\n\nThere is no more place on this disk \nchoose "
                                     "another destination for this file \n\n"});
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].style, host::kBoxOk | host::kBoxIconWarning);
  EXPECT_EQ(scripted::Current().boxes[0].owner, host::Owner::kMainWindow);
}

// A read failing in a header is the reader's own box; one failing while the engine decodes
// is the engine's read error, then the reader's box of the member it cut short, then the
// reader's box for the next header, which can no longer be read either.
TEST_F(ZipLostData, ReadErrorsSayWhereTheyHappened) {
  const std::string headers_unreadable = "Brivana_ZIP error|readerror on :  \n" + archive_;
  struct Case {
    std::int64_t readable;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      // The first member's data is cut after 100 bytes.
      {100,
       {"Brivana error|" + archive_ + "\n\nRead error on this file, abort !",
        "Brivana_ZIP error|text40k.txt\nCRC error: this file is damaged in the archive.\nWhat "
        "could be extracted has been kept.",
        headers_unreadable}},
      // The first member decodes whole from what was read; the header after it fails.
      {3000, {headers_unreadable}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readable);
    scripted::Reset();
    // One thread: the fault counts the bytes read through every descriptor, so only a single
    // reader makes the read that fails the same on every run.
    archives::ExtractOptions options = testing_support::IntoWithSettings(out_);
    options.threads = 1;
    {
      ArmedFault failing(ArmedFault::kOff, c.readable);
      EXPECT_TRUE(
          zip::ExtractZipArchive(archive_, options, testing_support::Boxes()).Failed());
    }
    EXPECT_EQ(testing_support::ReadFile(archive_), archive_bytes_);
    EXPECT_EQ(Boxes(), c.boxes);
    for (const scripted::Box& box : scripted::Current().boxes) {
      if (box.caption == "Brivana error") {
        EXPECT_EQ(box.style, host::kBoxOk);
      }
    }
  }
}

}  // namespace

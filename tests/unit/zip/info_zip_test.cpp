// Archives written by Info-ZIP zip at test time list and extract byte for byte, dates
// included. The tool exists only on the Linux side of the test run.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/zip/zip_reader.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"
#include "zip_test_helpers.h"

namespace {

using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::TextBytes;
using testing_support::WriteFile;
using testing_support::LocalTime;

// One file written into src/ by SetUp: its bytes, the time set on it on disk, and the date text
// the listing should show for it, which drops the seconds.
struct SourceFile {
  const char* name;
  std::string bytes;
  std::int64_t modified;
  const char* listed_date;  // as the listing shows it
};

class InfoZipTest : public zip_testing::ZipTest {
 protected:
  // Builds src/ with dir/sub and an empty emptydir, then writes each source and sets both of its
  // times to `modified`. Zip names these exact paths, so a new source file must also be added to
  // its command.
  void SetUp() override {
    ZipTest::SetUp();
    source_ = dir_.File("src");
    files::MakeDirectory(source_);
    files::MakeDirectory(source_ + "/dir");
    files::MakeDirectory(source_ + "/dir/sub");
    files::MakeDirectory(source_ + "/emptydir");
    // Every time here has an even number of seconds, so the two-second DOS time field stores it
    // exactly even when -X leaves out the extra time fields.
    sources_ = {
        {"a file with spaces.txt", "spaced name\n", LocalTime(2003, 7, 14, 10, 30, 20),
         "14/07/03 10:30"},
        {"big.bin", RandomBytes(40000, 3), LocalTime(1999, 1, 2, 3, 4, 6), "02/01/99 03:04"},
        {"text.txt", TextBytes(100000, 5), LocalTime(2010, 12, 31, 23, 59, 58),
         "31/12/10 23:59"},
        {"empty.txt", "", LocalTime(2001, 2, 3, 4, 5, 6), "03/02/01 04:05"},
        {"dir/sub/inner.txt", TextBytes(1025, 9), LocalTime(2020, 6, 15, 12, 0, 0),
         "15/06/20 12:00"},
    };
    for (const SourceFile& f : sources_) {
      const std::string path = source_ + "/" + f.name;
      WriteFile(path, f.bytes);
      host::SetFileTimes(path, f.modified, f.modified);
    }
  }

  // Runs zip in the source folder; the archive's path.
  std::string Zip(const std::string& options, const std::string& name) {
    const std::string archive = dir_.File(name);
    // The command runs inside src/ so that stored names are relative. The spaced name and both
    // paths are quoted, and -r adds dir/, dir/sub/ and emptydir/ as entries of their own, which
    // gives the 8 listing lines expected later.
    const std::string command = "cd '" + source_ + "' && zip -q -r " + options + " '" + archive +
                                "' 'a file with spaces.txt' big.bin text.txt empty.txt dir "
                                "emptydir";
    // EXPECT rather than ASSERT, so the path is still returned and a failed zip run shows up as a
    // failed listing or extraction.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return archive;
  }

  std::string source_;
  std::vector<SourceFile> sources_;
};

TEST_F(InfoZipTest, EveryLevelListsAndExtractsByteForByteWithDates) {
  if (std::system("zip -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "Info-ZIP zip is missing";
  // Levels -0 (stored) to -9, each with and without -X: 20 archives, each under its own name.
  for (const char* level : {"-0", "-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9"}) {
    for (const char* extra : {"-X", ""}) {
      const std::string options = std::string(level) + " " + extra;
      // Clears the scripted host so that message boxes from the previous archive are not counted
      // at the final check.
      scripted::Reset();
      const std::string archive = Zip(options, std::string("a") + level + extra + ".zip");

      std::vector<std::string> lines;
      ASSERT_FALSE(zip::ListZipArchive(archive, lines, testing_support::Boxes()).failed) << options;
      ASSERT_EQ(lines.size(), 8u) << options;  // five files and dir/, dir/sub/, emptydir/
      for (const SourceFile& f : sources_) {
        bool listed = false;
        for (const std::string& line : lines) {
          // Names start at column 57; lines whose name differs are skipped.
          if (line.substr(57) != f.name) continue;
          listed = true;
          // Columns 8-15 hold the uncompressed size.
          EXPECT_EQ(std::strtoul(line.substr(8, 8).c_str(), nullptr, 10), f.bytes.size());
          // Columns 35-48 hold the date as "dd/mm/yy hh:mm".
          EXPECT_EQ(line.substr(35, 14), f.listed_date) << f.name;
        }
        EXPECT_TRUE(listed) << options << " " << f.name;
      }

      // A fresh folder for each archive, so files left by an earlier level cannot satisfy these
      // checks.
      TempDir target;
      options_.destination = target.path();
      ASSERT_FALSE(zip::ExtractZipArchive(archive, options_, testing_support::Boxes()).Failed())
          << options;
      for (const SourceFile& f : sources_) {
        const std::string path = target.path() + "/" + f.name;
        EXPECT_EQ(ReadFile(path), f.bytes) << options << " " << f.name;
        files::FileStatus status;
        ASSERT_TRUE(files::Stat(path, status));
        // Info-ZIP stores an empty file with no data, which keeps today's date here.
        if (!f.bytes.empty()) {
          EXPECT_EQ(status.modify_time, f.modified) << options << " " << f.name;
        }
      }
      // An empty directory has no file entries, so only its own entry can create it.
      EXPECT_TRUE(files::IsDirectory(target.path() + "/emptydir"));
      EXPECT_TRUE(scripted::Current().boxes.empty()) << options;
    }
  }
}

TEST_F(InfoZipTest, OneMemberWithSpacesInItsName) {
  if (std::system("zip -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "Info-ZIP zip is missing";
  // Only one member is asked for; the listing at 128 checks that no other file, and no dir/, was
  // created in out_.
  const std::string archive = Zip("-6", "one.zip");
  ASSERT_FALSE(
      zip::ExtractZipMember(archive, "a file with spaces.txt", options_, testing_support::Boxes())
          .Failed());
  EXPECT_EQ(ReadFile(OutPath("a file with spaces.txt")), "spaced name\n");
  std::vector<std::string> names;
  files::ListDirectory(out_, names);
  EXPECT_EQ(names.size(), 1u);
}

TEST_F(InfoZipTest, SelfExtractorOfItsOwnStubAndArchive) {
  if (std::system("zip -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "Info-ZIP zip is missing";
  const std::string archive = ReadFile(Zip("-9", "inner.zip"));
  // A 60000-byte block that starts with "MZ" stands in front of the archive. The assertion after
  // it makes sure the random bytes hold no local header signature, so the only member the reader
  // can find is a real one.
  const std::string stub = "MZ" + RandomBytes(59998, 11);
  ASSERT_EQ(stub.find("PK\x03\x04"), std::string::npos);
  // Both the lower-case and the upper-case extension are tried.
  for (const char* name : {"setup.exe", "SETUP.EXE"}) {
    scripted::Reset();
    const std::string path = WriteArchive(name, stub + archive);
    std::vector<std::string> lines;
    EXPECT_FALSE(zip::ListZipArchive(path, lines, testing_support::Boxes()).failed) << name;
    EXPECT_EQ(lines.size(), 8u) << name;
    TempDir target;
    options_.destination = target.path();
    EXPECT_FALSE(zip::ExtractZipArchive(path, options_, testing_support::Boxes()).Failed()) << name;
    // sources_[2] is text.txt, the largest file written.
    EXPECT_EQ(ReadFile(target.path() + "/text.txt"), sources_[2].bytes) << name;
    EXPECT_TRUE(scripted::Current().boxes.empty()) << name;
  }
}

}  // namespace

#endif  // _WIN32

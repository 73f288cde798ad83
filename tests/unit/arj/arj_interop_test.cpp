// Archives written by the arj tool at test time, listed and extracted byte for byte.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/arj/arj.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using testing_support::LocalTime;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr std::size_t kNameColumn = 57;

const std::int64_t kStamp = LocalTime(2003, 7, 14, 10, 30, 20);

// name -> contents of the files given to arj; the big one outgrows the 26624-byte dictionary.
std::map<std::string, std::string> Inputs() {
  return {
      {"text.txt", testing_support::TextBytes(40000, 1)},
      {"big.txt", testing_support::TextBytes(100000, 2)},
      {"random.bin", testing_support::RandomBytes(3000, 3)},
      {"empty.txt", ""},
      {"dir/sub/nested.txt", testing_support::TextBytes(5000, 4)},
  };
}

class ArjInteropTest : public ::testing::Test {
 protected:
  // An extraction into destination_ with the archive settings as they stand.
  archives::ExtractOptions Options() const {
    return testing_support::IntoWithSettings(destination_);
  }

  std::string destination_;  // where the extractions go

  void SetUp() override {
    scripted::Reset();
    testing_support::ResetArchiveSettings();
    files::MakeDirectory(source);
    files::MakeDirectory(source + "/dir");
    files::MakeDirectory(source + "/dir/sub");
    for (const auto& [name, bytes] : Inputs()) {
      WriteFile(source + "/" + name, bytes);
      host::SetFileTimes(source + "/" + name, kStamp, kStamp);
    }
  }
  void TearDown() override { testing_support::ResetArchiveSettings(); }

  // Runs arj in the source folder; `switches` come before the archive name.
  std::string MakeArchive(const std::string& switches, const std::string& name,
                          const std::string& files = "") {
    const std::string archive = dir.File(name);
    const std::string command = "cd '" + source + "' && arj a -y " + switches + " '" + archive +
                                "' " + files + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return archive;
  }

  // Extracts everything with the directories into a fresh folder and compares.
  void ExpectExtractsExactly(const std::string& archive,
                             const std::map<std::string, std::string>& expected) {
    TempDir out;
    destination_ = out.path();
    testing_support::ArchiveSettings().extract_keep_directories = true;
    EXPECT_FALSE(arj::ExtractArjArchive(archive, Options(), testing_support::Boxes()).Failed());
    EXPECT_TRUE(scripted::Current().boxes.empty());
    for (const auto& [name, bytes] : expected) {
      SCOPED_TRACE(name);
      const std::string path = out.path() + "/" + name;
      EXPECT_EQ(ReadFile(path), bytes);
      files::FileStatus status;
      ASSERT_TRUE(files::Stat(path, status));
      EXPECT_EQ(status.modify_time, kStamp);
    }
  }

  TempDir dir;
  std::string source = dir.File("source");
};

TEST_F(ArjInteropTest, EveryMethodListsAndExtracts) {
  struct Case {
    const char* switch_text;
    const char* method_name;  // shown for the compressible members
  };
  for (const Case c : {Case{"-m0", "stored"}, Case{"-m1", "compr1"}, Case{"-m2", "compr2"},
                       Case{"-m3", "compr3"}, Case{"-m4", "unknow"}}) {
    SCOPED_TRACE(c.switch_text);
    scripted::Reset();
    const std::string archive = MakeArchive(std::string("-2d -r ") + c.switch_text,
                                            std::string(c.switch_text + 1) + ".arj");
    archives::EntryList entries;
    arj::Summary summary;
    ASSERT_EQ(arj::ListArjArchive(archive, false, entries, testing_support::Boxes(), summary), 0);
    std::vector<std::string> lines;
    archives::AppendListingLines(entries, arj::FormatListingLine, lines);
    const auto inputs = Inputs();
    ASSERT_EQ(lines.size(), inputs.size());
    for (const std::string& line : lines) {
      const std::string name = line.substr(kNameColumn);
      ASSERT_EQ(inputs.count(name), 1u) << line;
      EXPECT_EQ(std::stoul(line.substr(8, 8)), inputs.at(name).size()) << line;
      EXPECT_EQ(line.substr(35, 14), "14/07/03 10:30") << line;
      if (name == "big.txt") {
        EXPECT_EQ(line.substr(50, 6), c.method_name) << line;
      }
    }
    EXPECT_EQ(summary.member_count, inputs.size());
    ExpectExtractsExactly(archive, inputs);
  }
}

TEST_F(ArjInteropTest, TextMembersAreWrittenAsTheyAreOnThisSystem) {
  WriteFile(source + "/lf3.txt", "a\nb");
  host::SetFileTimes(source + "/lf3.txt", kStamp, kStamp);
  const std::string archive = MakeArchive("-2d -m1 -t1f", "text.arj", "lf3.txt text.txt");
  ExpectExtractsExactly(archive, {{"lf3.txt", "a\nb"}, {"text.txt", Inputs().at("text.txt")}});
}

TEST_F(ArjInteropTest, UnixHostArchivesKeepTheirDates) {
  const std::string archive = MakeArchive("-m1 -r", "unix.arj");
  std::vector<std::string> lines;
  ASSERT_EQ(arj::ListArjArchive(archive, lines, testing_support::Boxes()), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].substr(35, 14), "14/07/03 10:30");
  ExpectExtractsExactly(archive, Inputs());
}

TEST_F(ArjInteropTest, SelfExtractorsAreFoundOnlyNearTheStart) {
  const std::string small_stub = MakeArchive("-m1 -je1", "sfxjr.exe", "text.txt");
  std::vector<std::string> lines;
  ASSERT_EQ(arj::ListArjArchive(small_stub, lines, testing_support::Boxes()), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(kNameColumn), "text.txt");
  ExpectExtractsExactly(small_stub, {{"text.txt", Inputs().at("text.txt")}});

  // A longer stub puts the archive beyond the search: the full self-extractor, and the small
  // one behind 25000 more bytes.
  const std::string full_stub = MakeArchive("-m1 -je", "sfx.exe", "text.txt");
  const std::string prefixed = dir.File("prefixed.exe");
  WriteFile(prefixed, std::string(25000, '\0') + ReadFile(small_stub));
  for (const std::string& path : {full_stub, prefixed}) {
    SCOPED_TRACE(path);
    scripted::Reset();
    lines.clear();
    EXPECT_EQ(arj::ListArjArchive(path, lines, testing_support::Boxes()), 1);
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana_ARJ error ");
    EXPECT_EQ(scripted::Current().boxes[0].text, path + " \nis Not an ARJ archive ");

    scripted::Reset();
    archives::EntryList entries;
    arj::Summary summary;
    EXPECT_EQ(arj::ListArjArchive(path, true, entries, testing_support::Boxes(), summary), -1);
    EXPECT_TRUE(summary.not_arj);
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(scripted::Current().boxes.empty());
  }
}

// arj -v cuts an archive into volumes (.arj, .a01, .a02...) and a member into parts. The first
// volume extracts every member that starts in it whole, the split ones read on through the
// next volumes; a later volume refuses the part it starts with, which is no member of its own.
TEST_F(ArjInteropTest, MultiVolumeArchivesGiveWholeMembers) {
  const std::string random = testing_support::RandomBytes(300000, 8);
  WriteFile(source + "/random.bin", random);
  host::SetFileTimes(source + "/random.bin", kStamp, kStamp);
  for (const char* method : {"-m0", "-m1"}) {
    SCOPED_TRACE(method);
    scripted::Reset();
    const std::string name = std::string("multi") + (method + 1);
    const std::string archive =
        MakeArchive(std::string(method) + " -v100k", name + ".arj", "text.txt random.bin big.txt");
    ASSERT_TRUE(files::Exists(dir.File(name + ".a01")));
    ExpectExtractsExactly(archive, {{"text.txt", Inputs().at("text.txt")},
                                    {"random.bin", random}});

    TempDir one;
    destination_ = one.path();
    EXPECT_FALSE(
        arj::ExtractArjMember(archive, "random.bin", Options(), testing_support::Boxes()).Failed());
    EXPECT_TRUE(ReadFile(one.path() + "/random.bin") == random);

    // The next volume starts with the rest of random.bin.
    TempDir later;
    destination_ = later.path();
    const archives::ExtractReport report = arj::ExtractArjArchive(
        dir.File(name + ".a01"), Options(), testing_support::Boxes());
    EXPECT_EQ(report.refused, 1);
    EXPECT_FALSE(files::Exists(later.path() + "/random.bin"));
    ASSERT_FALSE(scripted::Current().boxes.empty());
    EXPECT_EQ(scripted::Current().boxes[0].text,
              "This member begins in the previous volume: extract it from there \nrandom.bin");
  }
}

}  // namespace

#endif  // _WIN32

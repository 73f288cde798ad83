// Extraction on several threads tells the user exactly what extraction on one thread tells,
// in the same order (damaged members, refused names, enciphered members, methods not
// extracted, questions about existing files), and leaves the same files with the same
// dates; a full disk stops it after a whole prefix of the members, as it stops one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/zip/zip_reader.h"
#include "crafted_zip.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/host.h"
#include "raw_deflate.h"
#include "scripted_host.h"
#include "test_files.h"
#include "zip_test_helpers.h"

namespace {

using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::WriteFile;
using zip_testing::BuildZip;
using zip_testing::CraftedMember;

CraftedMember Deflated(const std::string& name, const std::string& bytes) {
  CraftedMember m{name, testing_support::RawDeflate(bytes, 6, engine::StringHash::kClassic)};
  m.method = 8;
  m.original = bytes;
  return m;
}

// Every kind of member the walk treats apart, among members a worker decodes.
std::vector<CraftedMember> MixedMembers() {
  std::vector<CraftedMember> members;
  members.push_back({"dir/", ""});
  for (std::uint32_t i = 0; i < 40; ++i) {
    const std::string name = "dir/" + std::to_string(i) + ".txt";
    if (i % 3 == 0) {
      members.push_back({name, RandomBytes(500 + 100 * i, i)});
    } else {
      members.push_back(Deflated(name, TextBytes(2000 + 3000 * i, i)));
    }
    if (i == 7) {
      CraftedMember bad = Deflated("dir/bad crc.txt", TextBytes(9000, 99));
      bad.crc = 0x12345678;
      members.push_back(bad);
    }
    if (i == 12) members.push_back({"../climbs out.txt", "no"});
    if (i == 18) {
      CraftedMember secret{"dir/secret.txt", RandomBytes(64, 5)};
      secret.flags = 0x0001;
      members.push_back(secret);
    }
    if (i == 25) {
      CraftedMember deflate64{"dir/method9.bin", RandomBytes(100, 6)};
      deflate64.method = 9;
      members.push_back(deflate64);
    }
    if (i == 30) {
      CraftedMember cut = Deflated("dir/cut.txt", TextBytes(20000, 98));
      cut.data.resize(cut.data.size() / 2);
      members.push_back(cut);
    }
  }
  return members;
}

constexpr std::int64_t kDay = 24 * 60 * 60;

struct Outcome {
  std::vector<std::string> boxes;
  std::vector<std::string> questions;
  archives::ExtractReport report;
  std::map<std::string, std::string> files;  // path to its time and bytes
};

class ParallelExtractTest : public zip_testing::ZipTest {
 protected:
  // Extracts into a fresh out/, after `prepare` made what should stand there before.
  Outcome Extract(const std::string& archive, unsigned threads,
                  const std::vector<std::pair<std::string, std::string>>& before = {},
                  std::deque<host::ReplaceAnswer> answers = {}) {
    scripted::Reset();
    interrupt::Clear();
    std::error_code ec;
    std::filesystem::remove_all(out_, ec);
    files::MakeDirectory(out_);
    files::MakeDirectory(OutPath("dir"));
    for (const auto& [name, bytes] : before) WriteFile(OutPath(name), bytes);
    scripted::Current().replace_answers = std::move(answers);
    options_.threads = threads;
    Outcome outcome;
    outcome.report = zip::ExtractZipArchive(archive, options_, testing_support::Boxes());
    outcome.boxes = Boxes();
    outcome.questions = scripted::Current().replace_prompts;
    for (const std::string& path : testing_support::ListTree(out_)) {
      if (path.back() == '/') continue;
      files::FileStatus status;
      files::Stat(OutPath(path), status);
      // A member's stored date is compared; a file dated today (made before, or a member
      // that keeps today's date) only as such, as the runs compared may straddle a second.
      const bool stored_date = status.modify_time < std::time(nullptr) - kDay;
      outcome.files[path] = (stored_date ? std::to_string(status.modify_time) : "today") + " " +
                            ReadFile(OutPath(path));
    }
    return outcome;
  }

  static void ExpectSame(const Outcome& one, const Outcome& many) {
    EXPECT_EQ(many.boxes, one.boxes);
    EXPECT_EQ(many.questions, one.questions);
    EXPECT_EQ(many.report.refused, one.report.refused);
    EXPECT_EQ(many.report.damaged, one.report.damaged);
    EXPECT_EQ(many.report.archive_failed, one.report.archive_failed);
    EXPECT_TRUE(many.files == one.files);
  }
};

TEST_F(ParallelExtractTest, EveryReportInTheOrderOfOneThread) {
  const std::string archive = WriteArchive("mixed.zip", BuildZip(MixedMembers()));
  const Outcome one = Extract(archive, 1);
  // CRC, the name refused, enciphered, method 9, cut short.
  ASSERT_GE(one.boxes.size(), 5u);
  EXPECT_GE(one.report.refused + one.report.damaged, 4);
  for (const unsigned threads : {2u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    ExpectSame(one, Extract(archive, threads));
  }
}

TEST_F(ParallelExtractTest, QuestionsAboutExistingFilesComeInTheirPlace) {
  const std::string archive = WriteArchive("mixed.zip", BuildZip(MixedMembers()));
  const std::vector<std::pair<std::string, std::string>> before = {{"dir/5.txt", "mine"},
                                                                   {"dir/bad crc.txt", "mine too"},
                                                                   {"dir/20.txt", "and this"},
                                                                   {"dir/33.txt", "and that"}};
  const std::deque<host::ReplaceAnswer> answers = {
      host::ReplaceAnswer::kNo, host::ReplaceAnswer::kYes, host::ReplaceAnswer::kNo,
      host::ReplaceAnswer::kAll};
  const Outcome one = Extract(archive, 1, before, answers);
  ASSERT_EQ(one.questions.size(), 4u);
  EXPECT_EQ(one.files.at("dir/5.txt").substr(one.files.at("dir/5.txt").find(' ') + 1), "mine");
  ExpectSame(one, Extract(archive, 2, before, answers));
}

// While a worker decodes a large member, the walk draws the bar as it goes, as one thread
// does: values between the start and the end, never going back.
TEST_F(ParallelExtractTest, TheBarMovesWhileAWorkerDecodes) {
  const std::string archive =
      WriteArchive("large.zip", BuildZip({{"dir/large.bin", RandomBytes(16 << 20, 7)}}));
  for (const unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(threads);
    const Outcome outcome = Extract(archive, threads);
    EXPECT_TRUE(outcome.boxes.empty());
    const std::vector<int>& drawn = scripted::Current().progress;
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
    EXPECT_GE(std::count_if(drawn.begin(), drawn.end(), [](int p) { return p > 0 && p < 100; }), 1);
  }
}

TEST_F(ParallelExtractTest, AFullDiskStopsAfterAWholePrefixOfTheMembers) {
  std::vector<CraftedMember> members;
  for (std::uint32_t i = 0; i < 30; ++i)
    members.push_back(Deflated("dir/" + std::to_string(100 + i) + ".txt", TextBytes(30000, i)));
  const std::string archive = WriteArchive("full.zip", BuildZip(members));
  for (const unsigned threads : {1u, 2u})
    for (const std::int64_t room : {std::int64_t{0}, std::int64_t{100000}, std::int64_t{450000}}) {
      SCOPED_TRACE(room);
      SCOPED_TRACE(threads);
      files::FailWritesAfter(room);
      const Outcome many = Extract(archive, threads);
      files::FailWritesAfter(-1);
      EXPECT_TRUE(many.report.archive_failed);
      EXPECT_EQ(many.report.damaged, 1);
      ASSERT_EQ(many.boxes.size(), 1u);
      EXPECT_NE(many.boxes[0].find("isk full"), std::string::npos) << many.boxes[0];
      // The members before the one that failed, whole; nothing after it.
      std::size_t whole = 0;
      while (whole < members.size() &&
             many.files.count("dir/" + std::to_string(100 + whole) + ".txt"))
        ++whole;
      EXPECT_EQ(many.files.size(), whole) << "a file after the one that failed";
      for (std::size_t i = 0; i < whole; ++i) {
        const std::string& file = many.files.at("dir/" + std::to_string(100 + i) + ".txt");
        EXPECT_EQ(file.substr(file.find(' ') + 1), TextBytes(30000, static_cast<std::uint32_t>(i)));
      }
      EXPECT_LT(whole, members.size());
    }
}

}  // namespace

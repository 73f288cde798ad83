// Treatments at once: two jobs, each a treatment of a folder of its own, run together give
// the bytes, the log and the totals that each gives alone; and a batch of many files on two
// workers gives what one worker gives. State shared between treatments shows here as a
// mismatch, or as a data race under ThreadSanitizer (the native-tsan preset).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/dialogue.h"
#include "common/settings.h"
#include "platform/files.h"
#include "run_together.h"
#include "scripted_host.h"
#include "test_files.h"
#include "treatment/batch.h"
#include "treatment/keys.h"
#include "treatment/options.h"
#include "treatment/treatment.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::TextBytes;
using testing_support::WriteFile;

constexpr std::size_t kLargeFile = 3 * 1024 * 1024;  // cut into blocks on two threads

// Everything said, in order; every question answered No or cancelled.
class RecordingDialogue final : public common::Dialogue {
 public:
  int ShowBox(host::Owner, std::string_view caption, std::string_view text, unsigned) override {
    lines.push_back("box " + std::string(caption) + ": " + std::string(text));
    return host::kAnswerNo;
  }
  void Log(std::string_view line, host::LogKind) override { lines.emplace_back(line); }
  void LogRedraw() override {}
  std::optional<std::string> AskKey(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> AskNewKey(std::string_view) override { return std::nullopt; }
  void ShowProgress(int) override {}
  void HideProgress() override {}
  void PumpMessages() override {}
  std::vector<std::string> lines;
};

struct Outcome {
  std::vector<std::string> lines;    // with the job's folder made neutral
  std::vector<std::string> outputs;  // after their headers, whose times differ
  std::uint64_t files = 0;
  std::uint64_t bytes_in = 0;
  std::uint64_t bytes_out = 0;
  bool operator==(const Outcome&) const = default;
};

std::string AfterHeader(const std::string& member) {
  constexpr std::size_t kFixedHeader = 10;
  return member.substr(member.find('\0', kFixedHeader) + 1);
}

// A folder of a few small files and, with `large`, one large one.
std::vector<std::string> MakeFolder(const std::string& folder, bool large) {
  std::filesystem::create_directories(folder + "/sub");
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    names.push_back(folder + (i % 2 != 0 ? "/sub/f" : "/f") + std::to_string(i) + ".txt");
    const std::size_t size = large && i == 2 ? kLargeFile : 20000u * static_cast<unsigned>(i + 1);
    WriteFile(names.back(), TextBytes(size, static_cast<std::uint32_t>(i + 7)));
  }
  return names;
}

Outcome Collect(const std::vector<std::string>& names, std::vector<std::string> lines,
                const std::string& folder, const treatment::RunTotals& totals) {
  Outcome outcome;
  for (std::string& line : lines) {
    for (std::size_t at; (at = line.find(folder)) != std::string::npos;)
      line.replace(at, folder.size(), "<folder>");
  }
  outcome.lines = std::move(lines);
  for (const std::string& name : names) {
    const std::string output = name + ".bvz";
    outcome.outputs.push_back(files::Exists(output) ? AfterHeader(ReadFile(output)) : "(none)");
  }
  outcome.files = totals.files_treated;
  outcome.bytes_in = totals.total_in;
  outcome.bytes_out = totals.total_out;
  return outcome;
}

treatment::Options CompressOptions(unsigned threads) {
  treatment::Options options =
      treatment::OptionsOf(common::StartSettings(), treatment::kModeCompress, 6, 1, 0);
  options.destroy_input = false;
  options.threads = threads;
  return options;
}

// One treatment of a folder of its own, on two threads.
Outcome TreatFolder(const TempDir& dir, int run) {
  const std::string folder = dir.File("run" + std::to_string(run));
  const std::vector<std::string> names = MakeFolder(folder, true);
  RecordingDialogue dialogue;
  treatment::Treatment treatment(CompressOptions(2), dialogue);
  treatment.TreatPath(folder);
  return Collect(names, dialogue.lines, folder, treatment.totals());
}

// A batch of the files of a folder of its own, on `threads` workers.
Outcome TreatAsBatch(const TempDir& dir, int run, unsigned threads) {
  const std::string folder = dir.File("batch" + std::to_string(run));
  const std::vector<std::string> names = MakeFolder(folder, false);
  const auto options = std::make_shared<const treatment::Options>(CompressOptions(threads));
  std::size_t drawn = 0;
  const treatment::NextFile next = [&]() -> std::optional<treatment::BatchFile> {
    if (drawn == names.size()) return std::nullopt;
    return treatment::BatchFile{names[drawn++], options};
  };
  RecordingDialogue dialogue;
  treatment::Keys keys("");
  treatment::RunTotals totals;
  treatment::BatchReports reports;
  reports.on_turn = [](const treatment::BatchFile&) {};
  reports.on_done = [&](const treatment::BatchFile&, const treatment::BatchResult& result) {
    totals.files_treated += result.totals.files_treated;
    totals.total_in += result.totals.total_in;
    totals.total_out += result.totals.total_out;
  };
  treatment::TreatBatch(next, threads, dialogue, keys, reports);
  return Collect(names, dialogue.lines, folder, totals);
}

// The host under the treatments is the tests' scripted one; nothing here may reach it but
// the file layer's calls.
TEST(TreatmentsAtOnce, TwoTreatmentsTogetherGiveWhatEachGivesAlone) {
  scripted::Reset();
  TempDir dir;
  const Outcome alone = TreatFolder(dir, 0);
  ASSERT_EQ(alone.files, 6u);
  int next_run = 1;
  std::vector<concurrent::Job<Outcome>> jobs;
  for (int i = 0; i < 2; ++i)
    jobs.push_back({"a folder", [&dir, run = next_run++] { return TreatFolder(dir, run); }});
  for (const Outcome& together : concurrent::RunTogether(jobs, 1))
    EXPECT_TRUE(together == alone) << "a treatment run beside another differs";
  EXPECT_TRUE(scripted::Current().boxes.empty() && scripted::Current().log.empty());
}

TEST(TreatmentsAtOnce, ABatchOnTwoWorkersGivesWhatOneGives) {
  scripted::Reset();
  TempDir dir;
  const Outcome one = TreatAsBatch(dir, 0, 1);
  ASSERT_EQ(one.files, 6u);
  for (int run = 1; run <= 3; ++run) {
    const Outcome two = TreatAsBatch(dir, run, 2);
    EXPECT_EQ(two.lines, one.lines);
    EXPECT_TRUE(two == one) << "run " << run;
  }
}

}  // namespace

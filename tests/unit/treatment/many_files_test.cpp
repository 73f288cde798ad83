// A drop of many files, or of a folder, treated on two workers: the same outputs, the same
// log in the drop's order and the same totals as on one; questions asked in the drop's order;
// an interrupt that stops every file and loses none.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "treatment_env.h"

namespace {

using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::WriteFile;

constexpr std::size_t kLargeFile = 3 * 1024 * 1024;  // above the block-parallel threshold

// The member after its header, whose time and name differ between two copies of a file.
std::string AfterHeader(const std::string& member) {
  constexpr std::size_t kFixedHeader = 10;
  return member.substr(member.find('\0', kFixedHeader) + 1);
}

class ManyFiles : public testing_support::TreatmentTest {
 protected:
  // A folder of small files of every kind of content, one empty, and one large file among
  // them; the names sort in the order they are made.
  std::vector<std::string> MakeFiles(const std::string& folder, bool with_large = true) {
    std::filesystem::create_directories(folder + "/inner");
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/f%02d.txt", i);
      const std::size_t size = i == 5 && with_large ? kLargeFile
                               : i == 3             ? 0
                                                    : 3000u * static_cast<unsigned>(i + 1);
      names.push_back(folder + name);
      WriteFile(names.back(), TextBytes(size, static_cast<std::uint32_t>(i + 1)));
    }
    names.push_back(folder + "/inner/deep.txt");
    WriteFile(names.back(), TextBytes(70000, 99));
    return names;
  }

  struct Result {
    std::vector<std::string> log;  // with the folder's path made neutral
    std::vector<std::string> outputs;  // after their headers
    treatment::RunTotals totals;
    bool failed = false;
  };

  // Drops `items` (relative to a fresh copy of the files in `folder`) on `threads` workers.
  Result DropOn(int threads, const std::string& folder, std::vector<std::string> items,
                bool with_large = true) {
    SetUp();
    settings.threads = threads;
    const std::vector<std::string> names = MakeFiles(folder, with_large);
    for (std::string& item : items) item = folder + item;
    treatment::Drop drop(settings, dialogue);
    drop.DispatchAll(items);
    Result result;
    result.failed = drop.failed();
    result.totals = drop.totals();
    for (const std::string& name : names) {
      const std::string output = name + ".bvz";
      result.outputs.push_back(files::Exists(output) ? AfterHeader(ReadFile(output)) : "(none)");
    }
    return result;
  }

  static std::vector<std::string> Neutral(std::vector<std::string> lines, const std::string& folder) {
    for (std::string& line : lines) {
      for (std::size_t at; (at = line.find(folder)) != std::string::npos;)
        line.replace(at, folder.size(), "<folder>");
    }
    return lines;
  }

  Result DropAndRecord(int threads, const std::string& folder,
                       const std::vector<std::string>& items) {
    Result result = DropOn(threads, folder, items, false);
    result.log = Neutral(script().log, folder);
    return result;
  }
};

// Small files are compressed alone on one worker whatever the threads: two workers give what
// one gives, byte for byte and line for line.
TEST_F(ManyFiles, TwoWorkersGiveWhatOneGivesInTheSameOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"a folder", {""}},
      {"files and a folder", {"/f07.txt", "/f05.txt", "/inner", "/f00.txt", "/f03.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result one = DropAndRecord(1, dir.File(std::string("one ") + c.what), c.items);
    const Result two = DropAndRecord(2, dir.File(std::string("two ") + c.what), c.items);
    EXPECT_EQ(two.log, one.log);
    EXPECT_TRUE(two.outputs == one.outputs) << "the outputs differ";
    EXPECT_EQ(two.totals.files_treated, one.totals.files_treated);
    EXPECT_EQ(two.totals.total_in, one.totals.total_in);
    EXPECT_EQ(two.totals.total_out, one.totals.total_out);
    EXPECT_EQ(two.failed, one.failed);  // the empty file is left as it is, on both
    EXPECT_GE(one.totals.files_treated, 4u);
  }
}

TEST_F(ManyFiles, TheLargeFileKeepsItsBlockParallelCompression) {
  // Alone on two threads, the large file is cut into blocks; in a drop it must give the same.
  SetUp();
  settings.threads = 2;
  const std::string alone = dir.File("alone.txt");
  WriteFile(alone, TextBytes(kLargeFile, 6));
  Run(alone, treatment::kModeCompress);
  const Result dropped = DropOn(2, dir.File("dropped"), {""});
  EXPECT_TRUE(dropped.outputs[5] == AfterHeader(ReadFile(alone + ".bvz")));
}

// A folder's outputs are never walked in turn: beside their inputs (each folder is listed as
// the walk reaches it) or in a destination inside the folder (the whole tree listed first).
TEST_F(ManyFiles, OutputsAreNeverWalked) {
  for (const bool into_destination : {false, true}) {
    for (const int threads : {1, 2}) {
      SCOPED_TRACE(std::to_string(threads) + (into_destination ? " into a destination" : ""));
      SetUp();
      settings.threads = threads;
      const std::string folder =
          dir.File("walked" + std::to_string(threads) + (into_destination ? "d" : ""));
      const std::vector<std::string> names = MakeFiles(folder, false);
      if (into_destination) {
        settings.use_destination = 1;
        settings.use_arbo = 1;
        settings.destination = folder + "/inner/out";
      }
      treatment::Drop drop(settings, dialogue);
      std::vector<std::string> items{folder};
      drop.DispatchAll(items);
      const auto outputs_below = [](const std::string& root) {
        std::size_t outputs = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
          const std::string path = entry.path().string();
          if (path.size() < 4 || path.substr(path.size() - 4) != ".bvz") continue;
          ++outputs;
          EXPECT_EQ(path.find(".bvz.bvz"), std::string::npos) << path;
        }
        return outputs;
      };
      const std::size_t outputs = outputs_below(folder);
      EXPECT_EQ(outputs, names.size() - 1);  // all but the empty file
      if (into_destination) {
        EXPECT_EQ(outputs_below(settings.destination), outputs);
      }
      EXPECT_EQ(drop.totals().files_treated, names.size() - 1);
    }
  }
}

TEST_F(ManyFiles, QuestionsComeInTheDropsOrder) {
  SetUp();
  settings.threads = 2;
  const std::string folder = dir.File("asked");
  const std::vector<std::string> names = MakeFiles(folder);
  WriteFile(names[9] + ".bvz", "older nine");
  WriteFile(names[2] + ".bvz", "older two");
  script().box_answers = {host::kAnswerNo, host::kAnswerYes};
  std::vector<std::string> items = {folder};
  treatment::Drop drop(settings, dialogue);
  drop.DispatchAll(items);
  ASSERT_EQ(script().boxes.size(), 2u);
  EXPECT_NE(script().boxes[0].text.find("f02.txt"), std::string::npos);
  EXPECT_NE(script().boxes[1].text.find("f09.txt"), std::string::npos);
  EXPECT_EQ(ReadFile(names[2] + ".bvz"), "older two");  // kept: No
  EXPECT_NE(ReadFile(names[9] + ".bvz"), "older nine");  // replaced: Yes
  EXPECT_TRUE(drop.failed());  // a replacement was declined
}

TEST_F(ManyFiles, AnInterruptStopsEveryFileAndLosesNone) {
  SetUp();
  settings.threads = 2;
  settings.destroy = 1;
  const std::string folder = dir.File("stopped");
  const std::vector<std::string> names = MakeFiles(folder);
  std::vector<std::string> contents;
  for (const std::string& name : names) contents.push_back(ReadFile(name));
  script().on_progress = [](int) { std::raise(SIGINT); };
  std::vector<std::string> items = {folder};
  {
    treatment::Drop drop(settings, dialogue);
    drop.DispatchAll(items);
    EXPECT_TRUE(drop.failed() || drop.totals().files_treated < names.size());
  }
  EXPECT_EQ(interrupt::Received(), SIGINT);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    if (files::Exists(names[i])) {
      ++kept;
      EXPECT_EQ(ReadFile(names[i]), contents[i]);
      continue;
    }
    // An input goes only once its output is whole: it restores to the input.
    ASSERT_TRUE(files::Exists(names[i] + ".bvz"));
    const std::string output = names[i] + ".bvz";
    interrupt::Clear();
    script().on_progress = nullptr;
    Run(output, treatment::kModeRestore);
    EXPECT_EQ(ReadFile(names[i]), contents[i]);
  }
  EXPECT_GT(kept, 0u);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find("~brv"), std::string::npos) << entry.path();
}

}  // namespace

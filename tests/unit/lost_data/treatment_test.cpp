// A full disk or a failing read while a file is compressed or restored through the driver:
// the input is still there and whole (even with "destroy input files" on), the partial
// output is removed, and the boxes are the engine's own. Each case runs on one thread and on
// two, with an input large enough to be compressed in blocks on two.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "armed_fault.h"
#include "common/dialogue.h"
#include "common/settings.h"
#include "failing_allocation.h"
#include "engine/container.h"
#include "engine/io.h"
#include "engine/parallel_deflate.h"
#include "engine/restore_pipeline.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "scripted_host.h"
#include "test_files.h"
#include "treatment/run.h"

namespace {

using lost_data::ArmedFault;
using testing_support::ReadFile;

constexpr std::size_t kInputSize = engine::kParallelThreshold + 300000;

class TreatmentLostData : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    Reset();
    text_ = testing_support::TextBytes(kInputSize, 5);
    testing_support::WriteFile(input_, text_);
  }
  void Reset() {
    scripted::Reset();
    interrupt::Clear();
    settings = common::StartSettings();
    settings.destroy = 1;  // the input may go only once its output is whole
    settings.threads = GetParam();
  }

  std::string Run(const std::string& path, int mode) {
    return treatment::RunTreatment(treatment::OptionsOf(settings, mode, 6, 0, 0), dialogue, path)
        .output_name;
  }

  // A whole compressed copy of the input, made with no fault armed and enciphered with
  // `key` when there is one; the input stays.
  std::string Compressed(const std::string& key = "") {
    settings.destroy = 0;
    settings.encipher = key.empty() ? 0 : 1;
    if (!key.empty()) scripted::Current().new_key_answers.push_back(key);
    const std::string output = Run(input_, treatment::kModeCompress);
    settings.destroy = 1;
    EXPECT_TRUE(testing_support::FileExists(output));
    // Large enough for a restore on two threads to go through the pipeline.
    EXPECT_GT(ReadFile(output).size(), engine::kPipelineThreshold);
    Reset();
    return output;
  }

  common::Settings settings;
  common::HostDialogue dialogue;
  testing_support::TempDir dir_;
  std::string input_ = dir_.File("data.txt");
  std::string text_;
};

// Full at once, or once much of the output is written.
TEST_P(TreatmentLostData, DiskFullWhileCompressingKeepsTheInputAndRemovesTheOutput) {
  for (const std::int64_t room : {5000, 200000}) {
    SCOPED_TRACE(room);
    Reset();
    std::string output;
    {
      ArmedFault full(room, ArmedFault::kOff);
      output = Run(input_, treatment::kModeCompress);
    }
    EXPECT_TRUE(ReadFile(input_) == text_);
    EXPECT_EQ(testing_support::ListTree(dir_.path()), std::vector<std::string>{"data.txt"});
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana Error disk full");
    EXPECT_EQ(scripted::Current().boxes[0].text,
              input_ + " ===> " + output +
                  "\n\nThere is no more place on this disk \nchoose another destination for "
                  "this file \n\n");
  }
}

// In the first window, or past the first megabyte (blocks already written on two threads).
TEST_P(TreatmentLostData, ReadErrorWhileCompressingKeepsTheInputAndRemovesTheOutput) {
  for (const std::int64_t readable : {std::size_t{40000}, kInputSize - 100000}) {
    SCOPED_TRACE(readable);
    Reset();
    {
      ArmedFault failing(ArmedFault::kOff, readable);
      Run(input_, treatment::kModeCompress);
    }
    EXPECT_TRUE(ReadFile(input_) == text_);
    EXPECT_EQ(testing_support::ListTree(dir_.path()), std::vector<std::string>{"data.txt"});
    ASSERT_FALSE(scripted::Current().boxes.empty());
    EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana error");
    EXPECT_EQ(scripted::Current().boxes[0].text, input_ + "\n\nRead error on this file, abort !");
  }
}

// The signals that ask the program to stop: an interrupt from the terminal, and the requests
// to end that a system shutdown or a closed terminal send.
std::vector<int> StopSignals() {
#ifdef SIGHUP
  return {SIGINT, SIGTERM, SIGHUP};
#else
  return {SIGINT, SIGTERM};
#endif
}

// Raises `signal_number` once the bar has moved: part of the output has been written.
void RaiseOnThirdStep(int signal_number) {
  scripted::Current().on_progress = [signal_number](int) {
    if (scripted::Current().progress.size() == 3) std::raise(signal_number);
  };
}

TEST_P(TreatmentLostData, StopSignalWhileCompressingKeepsTheInputAndRemovesTheOutput) {
  for (const int signal_number : StopSignals()) {
    SCOPED_TRACE(signal_number);
    Reset();
    RaiseOnThirdStep(signal_number);
    Run(input_, treatment::kModeCompress);
    EXPECT_GE(scripted::Current().progress.size(), 3u);
    EXPECT_EQ(interrupt::Received(), signal_number);
    EXPECT_TRUE(ReadFile(input_) == text_);
    EXPECT_EQ(testing_support::ListTree(dir_.path()), std::vector<std::string>{"data.txt"});
    EXPECT_TRUE(scripted::Current().boxes.empty());
  }
}

// The user agreed to replace an older output, and the new one never completed: the older one
// is still there, whole.
TEST_P(TreatmentLostData, ReplacedFileStaysWholeWhenTheNewOutputFails) {
  const std::string older = "an older compressed file the user chose to replace";
  testing_support::WriteFile(input_ + ".bvz", older);
  scripted::Current().box_answers.push_back(host::kAnswerYes);
  RaiseOnThirdStep(SIGTERM);
  Run(input_, treatment::kModeCompress);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana question");
  EXPECT_EQ(ReadFile(input_ + ".bvz"), older);
  EXPECT_TRUE(ReadFile(input_) == text_);
  EXPECT_EQ(testing_support::ListTree(dir_.path()),
            (std::vector<std::string>{"data.txt", "data.txt.bvz"}));
}

// Full at once, or near the end (on two threads, with output still waiting to be written).
TEST_P(TreatmentLostData, DiskFullWhileRestoringKeepsTheCompressedFile) {
  const std::string compressed = Compressed();
  const std::string packed = ReadFile(compressed);
  files::Remove(input_);
  for (const std::int64_t room : {std::size_t{5000}, kInputSize - 100000}) {
    SCOPED_TRACE(room);
    Reset();
    std::string output;
    {
      ArmedFault full(room, ArmedFault::kOff);
      output = Run(compressed, treatment::kModeRestore);
    }
    EXPECT_TRUE(ReadFile(compressed) == packed);
    EXPECT_EQ(testing_support::ListTree(dir_.path()),
              std::vector<std::string>{compressed.substr(dir_.path().size() + 1)});
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana Error disk full");
    EXPECT_EQ(scripted::Current().boxes[0].text,
              compressed + " ===> " + output +
                  "\n\nThere is no more place on this disk \nchoose another destination for "
                  "this file \n\n");
  }
}

TEST_P(TreatmentLostData, StopSignalWhileRestoringKeepsTheCompressedFileAndRemovesTheOutput) {
  const std::string compressed = Compressed();
  const std::string packed = ReadFile(compressed);
  files::Remove(input_);
  for (const int signal_number : StopSignals()) {
    SCOPED_TRACE(signal_number);
    Reset();
    RaiseOnThirdStep(signal_number);
    Run(compressed, treatment::kModeRestore);
    EXPECT_GE(scripted::Current().progress.size(), 3u);
    EXPECT_EQ(interrupt::Received(), signal_number);
    EXPECT_TRUE(ReadFile(compressed) == packed);
    EXPECT_EQ(testing_support::ListTree(dir_.path()),
              std::vector<std::string>{compressed.substr(dir_.path().size() + 1)});
    EXPECT_TRUE(scripted::Current().boxes.empty());
  }
}

// A read that fails is told as such and as nothing else: not as damage (no recovery is
// offered), not as a wrong key, not as a file of another format. It fails in the header's
// first fill, inside the first 32 KiB, in the middle, or just after the last byte (the
// output was complete, but the read said otherwise); for a plain and an enciphered file.
TEST_P(TreatmentLostData, ReadErrorWhileRestoringIsToldAloneAndKeepsTheCompressedFile) {
  for (const std::string key : {"", "secret"}) {
    Reset();
    const std::string compressed = Compressed(key);
    const std::string packed = ReadFile(compressed);
    files::Remove(input_);
    for (const std::int64_t readable : {std::int64_t{3000}, std::int64_t{40000},
                                        static_cast<std::int64_t>(packed.size() / 2),
                                        static_cast<std::int64_t>(packed.size())}) {
      SCOPED_TRACE("key '" + key + "', " + std::to_string(readable) + " bytes readable");
      Reset();
      if (!key.empty()) scripted::Current().key_answers.push_back(key);
      {
        ArmedFault failing(ArmedFault::kOff, readable);
        Run(compressed, treatment::kModeRestore);
      }
      EXPECT_TRUE(ReadFile(compressed) == packed);
      EXPECT_EQ(testing_support::ListTree(dir_.path()),
                std::vector<std::string>{compressed.substr(dir_.path().size() + 1)});
      ASSERT_EQ(scripted::Current().boxes.size(), 1u);
      EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana error");
      EXPECT_EQ(scripted::Current().boxes[0].text,
                compressed + "\n\nRead error on this file, abort !");
      EXPECT_EQ(scripted::Current().problem_lines, std::vector<std::string>{});
    }
    files::Remove(compressed);
    testing_support::WriteFile(input_, text_);
  }
}

// Memory that runs out while a file is compressed: on one thread, for the compressor's
// tables; on two, in a worker, or for the first megabyte read ahead on the caller's
// thread. The user is told "out of memory", the input stays and no output is left.
TEST_P(TreatmentLostData, OutOfMemoryWhileCompressingKeepsTheInputAndRemovesTheOutput) {
  using failing_allocation::Rule;
  using failing_allocation::Threads;
  const std::vector<Rule> rules =
      GetParam() == 1 ? std::vector<Rule>{{.from = 256 * 1024}}
                      : std::vector<Rule>{{.threads = Threads::kOthers}, {.from = 1024 * 1024}};
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.from);
    Reset();
    {
      failing_allocation::FailingAllocations failing(rule);
      Run(input_, treatment::kModeCompress);
      EXPECT_GT(failing.failures(), 0u);
    }
    EXPECT_TRUE(ReadFile(input_) == text_);
    EXPECT_EQ(testing_support::ListTree(dir_.path()), std::vector<std::string>{"data.txt"});
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana error");
    EXPECT_EQ(scripted::Current().boxes[0].text,
              "Brivana alert message :\nAttention ! out of memory");
  }
}

// A compressed file cut short, its partial output kept on "yes": every byte restored before
// the cut is in it (on two threads, written before the question is asked).
TEST_P(TreatmentLostData, CutShortRestoreRecoveredOnYesKeepsEveryByteBeforeTheCut) {
  const std::string compressed = Compressed();
  const std::string packed = ReadFile(compressed);
  files::Remove(input_);
  const std::string cut = packed.substr(0, packed.size() * 3 / 4);  // still large enough
  ASSERT_GT(cut.size(), engine::kPipelineThreshold);
  testing_support::WriteFile(compressed, cut);
  scripted::Current().box_answers.push_back(host::kAnswerYes);
  const std::string output = Run(compressed, treatment::kModeRestore);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "decompression ERROR ");
  EXPECT_TRUE(ReadFile(compressed) == cut);
  const std::string restored = ReadFile(output);
  EXPECT_GT(restored.size(), kInputSize / 2);
  EXPECT_TRUE(restored == text_.substr(0, restored.size()));
}

INSTANTIATE_TEST_SUITE_P(Threads, TreatmentLostData, ::testing::Values(1, 2));

}  // namespace

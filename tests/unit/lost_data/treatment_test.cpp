// A full disk or a failing read while a file is compressed or restored through the driver:
// the input is still there and whole (even with "destroy input files" on), the partial
// output is removed, and the boxes are the engine's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "armed_fault.h"
#include "engine/container.h"
#include "engine/io.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "shell/settings.h"
#include "test_files.h"
#include "treatment/driver.h"
#include "treatment/engine_link.h"
#include "treatment/state.h"

namespace {

using lost_data::ArmedFault;
using testing_support::ReadFile;

constexpr std::size_t kInputSize = 200000;

class TreatmentLostData : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    text_ = testing_support::TextBytes(kInputSize, 5);
    testing_support::WriteFile(input_, text_);
  }
  void TearDown() override { shell::ResetSettings(); }

  void Reset() {
    scripted::Reset();
    shell::ResetSettings();
    shell::settings.destroy = 1;  // the input may go only once its output is whole
    treatment::ResetTreatmentState();
    treatment::ResetDriver();
    treatment::ResetEngineLink();
  }

  std::string Run(const std::string& path, int mode) {
    return treatment::RunTreatment(path, mode, 6, 0, 0);
  }

  // A whole compressed copy of the input, made with no fault armed; the input stays.
  std::string Compressed() {
    shell::settings.destroy = 0;
    const std::string output = Run(input_, treatment::kModeCompress);
    shell::settings.destroy = 1;
    EXPECT_TRUE(testing_support::FileExists(output));
    Reset();
    return output;
  }

  testing_support::TempDir dir_;
  std::string input_ = dir_.File("data.txt");
  std::string text_;
};

TEST_F(TreatmentLostData, DiskFullWhileCompressingKeepsTheInputAndRemovesTheOutput) {
  std::string output;
  {
    ArmedFault full(5000, ArmedFault::kOff);
    output = Run(input_, treatment::kModeCompress);
  }
  EXPECT_TRUE(ReadFile(input_) == text_);
  EXPECT_EQ(testing_support::ListTree(dir_.path()), std::vector<std::string>{"data.txt"});
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana Error disk full");
  EXPECT_EQ(scripted::Current().boxes[0].text,
            input_ + " ===> " + output +
                "\n\nThere is no more place on this disk \nchoose another destination for this "
                "file \n\n");
}

TEST_F(TreatmentLostData, ReadErrorWhileCompressingKeepsTheInputAndRemovesTheOutput) {
  {
    ArmedFault failing(ArmedFault::kOff, 40000);
    Run(input_, treatment::kModeCompress);
  }
  EXPECT_TRUE(ReadFile(input_) == text_);
  EXPECT_EQ(testing_support::ListTree(dir_.path()), std::vector<std::string>{"data.txt"});
  ASSERT_FALSE(scripted::Current().boxes.empty());
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana error");
  EXPECT_EQ(scripted::Current().boxes[0].text, input_ + "\n\nRead error on this file, abort !");
}

TEST_F(TreatmentLostData, DiskFullWhileRestoringKeepsTheCompressedFile) {
  const std::string compressed = Compressed();
  const std::string packed = ReadFile(compressed);
  files::Remove(input_);
  std::string output;
  {
    ArmedFault full(5000, ArmedFault::kOff);
    output = Run(compressed, treatment::kModeRestore);
  }
  EXPECT_TRUE(ReadFile(compressed) == packed);
  EXPECT_EQ(testing_support::ListTree(dir_.path()),
            std::vector<std::string>{compressed.substr(dir_.path().size() + 1)});
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana Error disk full");
  EXPECT_EQ(scripted::Current().boxes[0].text,
            compressed + " ===> " + output +
                "\n\nThere is no more place on this disk \nchoose another destination for this "
                "file \n\n");
}

TEST_F(TreatmentLostData, ReadErrorWhileRestoringKeepsTheCompressedFileAndRemovesTheOutput) {
  const std::string compressed = Compressed();
  const std::string packed = ReadFile(compressed);
  files::Remove(input_);
  {
    ArmedFault failing(ArmedFault::kOff, 3000);
    Run(compressed, treatment::kModeRestore);
  }
  EXPECT_TRUE(ReadFile(compressed) == packed);
  EXPECT_EQ(testing_support::ListTree(dir_.path()),
            std::vector<std::string>{compressed.substr(dir_.path().size() + 1)});
  ASSERT_FALSE(scripted::Current().boxes.empty());
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana error");
  EXPECT_EQ(scripted::Current().boxes[0].text, compressed + "\n\nRead error on this file, abort !");
}

}  // namespace

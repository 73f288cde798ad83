// The drop zone's progress bar goes when its file's work ends, however it ends: done,
// declined at the replace question (after the header read painted the bar), or failed.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "treatment_env.h"

namespace {

using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TreatmentTest;
using testing_support::WriteFile;

class ProgressBar : public TreatmentTest {
 protected:
  // A compressed file of about 60 KB, its input removed; the header read alone fills half
  // of it.
  std::string Packed() {
    const std::string input = dir.File("data.bin");
    WriteFile(input, RandomBytes(60000));
    const std::string packed = Run(input, treatment::kModeCompress);
    files::Remove(input);
    SetUp();
    return packed;
  }
};

TEST_F(ProgressBar, GoesWhenTheFileIsDone) {
  const std::string input = dir.File("data.bin");
  WriteFile(input, RandomBytes(60000));
  Run(input, treatment::kModeCompress);
  EXPECT_FALSE(script().progress.empty());
  EXPECT_EQ(script().progress.back(), 100);
  EXPECT_FALSE(script().progress_shown);
}

TEST_F(ProgressBar, GoesWhenTheReplaceQuestionIsDeclined) {
  const std::string packed = Packed();
  const std::string restored = dir.File("data.bin");
  WriteFile(restored, "an earlier file");
  Run(packed, treatment::kModeRestore);  // the question gets No
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].caption, "Brivana question");
  ASSERT_FALSE(script().progress.empty());
  EXPECT_GT(script().progress.back(), 0);
  EXPECT_LT(script().progress.back(), 100);
  EXPECT_FALSE(script().progress_shown);
  EXPECT_EQ(ReadFile(restored), "an earlier file");
}

TEST_F(ProgressBar, GoesWhenTheRestoreFails) {
  const std::string packed = Packed();
  const std::string bytes = ReadFile(packed);
  WriteFile(packed, bytes.substr(0, bytes.size() * 3 / 4));
  Run(packed, treatment::kModeRestore);  // the recovery question gets No
  EXPECT_FALSE(script().boxes.empty());
  EXPECT_FALSE(script().progress.empty());
  EXPECT_FALSE(script().progress_shown);
  EXPECT_FALSE(files::Exists(dir.File("data.bin")));
}

}  // namespace

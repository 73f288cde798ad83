// An output name that is already taken: the replace question, forced methods, the same
// file, and a directory in the way.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/host.h"
#include "treatment_env.h"

namespace {

using testing_support::ReadFile;
using testing_support::TreatmentTest;
using testing_support::WriteFile;

// The fixture's restored text. Comparing against it tells a replaced output from a kept "older"
// one.
constexpr const char* kRestored = "hello, world\n";

class Collisions : public TreatmentTest {
 protected:
  // The input is a copy of a gzip fixture named hello.gz, and its restore targets hello.txt beside
  // it.
  void SetUp() override {
    TreatmentTest::SetUp();
    input = CopyFixture("gzip/gz_small_fixed_huffman.gz", "hello.gz");
    output = dir.File("hello.txt");
  }
  std::string input;
  std::string output;
};

// A "No" answer keeps the old file. The result is counted as declined but not as an error, and
// zero files are treated.
TEST_F(Collisions, ReplaceQuestionAnsweredNoKeepsTheFile) {
  WriteFile(output, "older");
  script().box_answers.push_back(host::kAnswerNo);
  Run(input, treatment::kModeRestore);
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].caption, "Brivana question");
  // The question text embeds the full output path.
  EXPECT_EQ(script().boxes[0].text, output + " : \n This file already exist !\n Replace it ? ");
  EXPECT_EQ(script().boxes[0].style, host::kBoxYesNo | host::kBoxIconQuestion);
  EXPECT_EQ(ReadFile(output), "older");
  EXPECT_TRUE(outcome.totals.any_declined);
  EXPECT_FALSE(outcome.totals.any_error);  // a declined replacement is no error
  EXPECT_EQ(outcome.totals.files_treated, 0u);
}

TEST_F(Collisions, ReplaceQuestionAnsweredYesReplaces) {
  WriteFile(output, "older");
  script().box_answers.push_back(host::kAnswerYes);
  Run(input, treatment::kModeRestore);
  EXPECT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(ReadFile(output), kRestored);
  EXPECT_EQ(outcome.totals.files_treated, 1u);
}

// Setting method_choice to -1 replaces the existing output with no question box.
TEST_F(Collisions, ForcedMethodReplacesWithoutAsking) {
  WriteFile(output, "older");
  settings.method_choice = -1;
  Run(input, treatment::kModeRestore);
  EXPECT_TRUE(script().boxes.empty());
  EXPECT_EQ(ReadFile(output), kRestored);
}

TEST_F(Collisions, SameFileIsRefused) {
  // A compressed file with no stored name and no compressed suffix: the output would be the
  // input itself.
  const std::string data = CopyFixture("gzip/gz_stdin_noname.gz", "data.bin");
  const std::string before = ReadFile(data);
  Run(data, treatment::kModeRestore);
  // Two boxes in order: the same-name error, then the failure to create the destination. The input
  // bytes stay unchanged.
  ASSERT_EQ(script().boxes.size(), 2u);
  EXPECT_EQ(script().boxes[0].caption, "Brivana error");
  EXPECT_EQ(script().boxes[0].text, " Dropped file : \n\n" + data + "\n\n and created file :\n\n" +
                                        data +
                                        "\n\n have the same name !\n rename this file and drop "
                                        "it again \n\n");
  EXPECT_EQ(script().boxes[1].text,
            "     \n  Impossible to create destination file\n\nProtected drive or file in use by "
            "another program, abort !\n\n choose another destination drive\n\n    in the setup  "
            ".\n\n");
  EXPECT_EQ(ReadFile(data), before);
  EXPECT_TRUE(outcome.totals.any_error);
}

// A directory at the output name brings one error box and leaves both the directory and the input
// in place.
TEST_F(Collisions, DirectoryInTheWay) {
  files::MakeDirectory(output);
  Run(input, treatment::kModeRestore);
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].caption, "Brivana error");
  EXPECT_EQ(script().boxes[0].text,
            output +
                "\n A directory already exist with the same name \nI can't create this file  .\n  "
                "solution : - change destination . \n                   sorry .\n");
  EXPECT_TRUE(files::IsDirectory(output));
  EXPECT_TRUE(files::Exists(input));
}

// With use_destination on, the output goes into `dest` and nothing is written beside the input.
TEST_F(Collisions, DestinationDirectoryAndCopiedTree) {
  const std::string dest = dir.File("dest");
  settings.use_destination = 1;
  settings.destination = dest;
  Run(input, treatment::kModeRestore);
  const std::string sep(1, host::PathSeparator());
  EXPECT_EQ(ReadFile(dest + sep + "hello.txt"), kRestored);
  EXPECT_FALSE(files::Exists(output));

  // With the tree, the input's whole path (without its drive) is rebuilt under the
  // destination.
  SetUp();
  settings.use_destination = 1;
  settings.use_arbo = 1;
  settings.destination = dest;
  Run(input, treatment::kModeRestore);
  std::string below = dir.File("hello.txt");
  // A drive prefix such as "C:" is dropped first. A leading separator is then ensured, so
  // "C:\t\hello.txt" becomes "\t\hello.txt" and dest + below joins with exactly one separator.
  if (below.size() > 1 && below[1] == ':') below.erase(0, 2);
  if (!host::IsPathSeparator(below[0])) below = sep + below;
  EXPECT_EQ(ReadFile(dest + below), kRestored);
}

}  // namespace

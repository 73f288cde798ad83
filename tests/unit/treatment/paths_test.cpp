// What the driver says about paths before any engine runs: missing files, roots,
// directories, empty files and over-long names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "treatment_env.h"

namespace {

using testing_support::TreatmentTest;
using testing_support::WriteFile;

// The two summary lines a log ends with when no file was treated; WithSummary appends them to a
// test's own expected lines.
const std::vector<std::string> kNothingTreated = {
    "______________________________________________________________",
    "total    0 files,from       0 to       0 bytes"};

std::vector<std::string> WithSummary(std::vector<std::string> lines) {
  lines.insert(lines.end(), kNothingTreated.begin(), kNothingTreated.end());
  return lines;
}

class Paths : public TreatmentTest {};

// A missing input gets a not-found line and sets any_error, and the run still ends with the empty
// summary.
TEST_F(Paths, MissingFileIsListed) {
  const std::string missing = dir.File("missing.txt");
  Run(missing, treatment::kModeCompress);
  EXPECT_EQ(script().log, WithSummary({missing + "  ? - file not found - "}));
  EXPECT_TRUE(outcome.totals.any_error);
  EXPECT_TRUE(outcome.totals.any_error);
}

TEST_F(Paths, RestoreLooksForTheCompressedSuffixes) {
  // "notes.txt" is not there, "notes.txz" (the extension cut to make room for "z") is.
  const std::string packed = CopyFixture("gzip/gz_small_fixed_huffman.gz", "notes.txz");
  // The restore is asked for "notes.txt", which does not exist. The log shows it found the .txz
  // name and restored to hello.txt, not to notes.txt.
  Run(dir.File("notes.txt"), treatment::kModeRestore);
  ASSERT_GE(script().log.size(), 2u);
  EXPECT_EQ(script().log[0], "UNZIP:" + packed);
  EXPECT_EQ(script().log[1], "To   :" + dir.File("hello.txt"));

  // Nothing with any suffix: said, not silent.
  SetUp();
  const std::string nothing = dir.File("absent");
  Run(nothing, treatment::kModeRestore);
  EXPECT_EQ(script().log, WithSummary({nothing + "  ? - file not found - "}));
  EXPECT_TRUE(outcome.totals.any_error);
}

TEST_F(Paths, RootIsRefused) {
#ifdef _WIN32
  const std::string root = "C:\\";
#else
  const std::string root = "/";
#endif
  // The root is refused with two log lines and nothing treated, and this counts as an error.
  Run(root, treatment::kModeCompress);
  EXPECT_EQ(script().log,
            WithSummary({root + "- I don't accept Root directory for safety :-) - ",
                         "- Drag directly the files and directories \nfrom the root directory to "
                         "Brivana "}));
  EXPECT_TRUE(outcome.totals.any_error);
}

TEST_F(Paths, DirectoryWithoutRecursionIsOnlyWarnedAbout) {
  const std::string sub = dir.File("sub");
  files::MakeDirectory(sub);
  WriteFile(sub + host::PathSeparator() + "a.txt", "some text");
  // With recursion off, a directory gets only a warning box with an OK button. The log holds just
  // the summary, and the directory's one file is left as it was.
  settings.recursif = 0;
  Run(sub, treatment::kModeCompress);
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].caption, "Brivana Message ");
  EXPECT_EQ(script().boxes[0].text,
            "            Brivana alert message  :  \n\n         this file is a directory  :    "
            "Ignore \n\n        to treat directly directory you must change      \n   the "
            "configuration in the setup  \n  and choose : [ accept to work on directory ]!!\n");
  EXPECT_EQ(script().boxes[0].style, host::kBoxOk | host::kBoxIconWarning);
  EXPECT_EQ(script().log, kNothingTreated);
  std::vector<std::string> names;
  files::ListDirectory(sub, names);
  EXPECT_EQ(names, std::vector<std::string>{"a.txt"});
}

TEST_F(Paths, EmptyFileIsLeftAlone) {
  const std::string empty = dir.File("empty.txt");
  WriteFile(empty, "");
  // Even with destroy on, an empty input is kept and gets no output. It is counted neither as
  // treated nor as an error.
  settings.destroy = 1;
  Run(empty, treatment::kModeCompress);
  EXPECT_EQ(script().log, WithSummary({empty, "Empty file : let intact .stop"}));
  EXPECT_TRUE(files::Exists(empty));
  EXPECT_FALSE(files::Exists(empty + ".bvz"));
  EXPECT_EQ(outcome.totals.files_treated, 0u);
  EXPECT_FALSE(outcome.totals.any_error);
}

TEST_F(Paths, DirectoryWalkRestoresEveryFileAndSkipsOverLongNames) {
  const std::string sub = dir.File("walk");
  files::MakeDirectory(sub);
  CopyFixture("gzip/gz_small_fixed_huffman.gz",
              "walk" + std::string(1, host::PathSeparator()) + "one.gz");
#ifndef _WIN32
  // The directory and this name together pass 258 characters: skipped without a word.
  const std::string long_name(258 - sub.size(), 'n');
  // The name has 258 - sub.size() characters, so with the separator the whole path is 259
  // characters long.
  WriteFile(sub + "/" + long_name, "text");
#endif
  settings.method_choice = -1;
  Run(sub, treatment::kModeRestore);
  const std::string sep(1, host::PathSeparator());
  // Six log lines are expected in all: the first two for one.gz and the fourth the separator. No
  // box is shown, while on POSIX the skipped over-long file still sets any_error.
  ASSERT_GE(script().log.size(), 4u);
  EXPECT_EQ(script().log[0], "UNZIP:" + sub + sep + "one.gz");
  EXPECT_EQ(script().log[1], "To   :" + sub + sep + "hello.txt");
  EXPECT_EQ(script().log[3], "______________________________________________________________");
  EXPECT_EQ(script().log.size(), 6u);
  EXPECT_TRUE(script().boxes.empty());
#ifndef _WIN32
  EXPECT_TRUE(outcome.totals.any_error);
#endif
}

#ifndef _WIN32
TEST_F(Paths, OutputNameThatWouldNotFitIsRefused) {
  // The input fits the 260-byte path buffer, its name with ".bvz" does not: a cut name could
  // be another file.
  const std::string input = dir.File(std::string(257 - dir.path().size() - 1, 'n'));
  ASSERT_EQ(input.size(), 257u);
  WriteFile(input, "some text");
  settings.destroy = 1;
  Run(input, treatment::kModeCompress);
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].text, " File name too long ! ");
  EXPECT_TRUE(files::Exists(input));
  std::vector<std::string> names;
  // The folder still holds only the input: no output and no cut-down file was made.
  files::ListDirectory(dir.path(), names);
  EXPECT_EQ(names.size(), 1u);
  EXPECT_TRUE(outcome.totals.any_error);

  // The same under a destination whose path is too long.
  SetUp();
  const std::string short_input = dir.File("a.txt");
  WriteFile(short_input, "some text");
  settings.use_destination = 1;
  // The destination's last component alone is 250 characters, so an output path under it is too
  // long. Two boxes are expected, the first the same refusal, and the input stays.
  settings.destination = dir.File(std::string(250, 'd'));
  Run(short_input, treatment::kModeCompress);
  ASSERT_EQ(script().boxes.size(), 2u);
  EXPECT_EQ(script().boxes[0].text, " File name too long ! ");
  EXPECT_TRUE(files::Exists(short_input));
}
#endif

}  // namespace

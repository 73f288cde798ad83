// Damaged compressed files: the recovery offer of a truncated file, and messages I, III, IV,
// each file reporting once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "treatment_env.h"

namespace {

using testing_support::ReadFile;
using testing_support::ThreadedTreatmentTest;
using testing_support::WriteFile;

// Every test runs twice, on 1 and on 2 threads, through the parameter of ThreadedTreatmentTest and
// the instantiation at the end.
class RestoreErrors : public ThreadedTreatmentTest {
 protected:
  // Copies a gzip fixture under its own name into the test folder and restores it with destroy on.
  // output is the name the restore is expected to write, so tests can check whether it was made.
  void Restore(const std::string& fixture) {
    input = CopyFixture("gzip/" + fixture, fixture);
    output = dir.File("text40k.txt");
    settings.destroy = 1;  // never honoured after an error
    Run(input, treatment::kModeRestore);
  }
  // The exact text of the recovery box, built from the input and output paths, as both
  // truncated-file tests expect it.
  std::string RecoveryQuestion() const {
    return " Error when decompressing the file : \n" + input +
           "\n is corrupted .\n Do you want to try to recover it :\n" + output +
           "\n\n ATTENTION !! This file is thirsty \n if it's an executable it will be \n out of "
           "order ! \n";
  }
  std::string input;
  std::string output;
};

TEST_P(RestoreErrors, TruncatedFileRecoveredOnYes) {
  // The answer is queued before the run, so the recovery question takes Yes.
  script().box_answers.push_back(host::kAnswerYes);
  Restore("gz_truncated_trailer.gz");
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].caption, "decompression ERROR ");
  EXPECT_EQ(script().boxes[0].text, RecoveryQuestion());
  EXPECT_EQ(script().boxes[0].style, host::kBoxYesNo | host::kBoxIconWarning);
  ASSERT_GE(script().log.size(), 4u);
  EXPECT_EQ(script().log[0], "UNZIP:" + input);
  EXPECT_EQ(script().log[1], "thirsty compressed file partly recovered ");
  EXPECT_EQ(script().log[2], "To   :" + output);
  // The input ends inside the trailer: every byte was restored, only the checks are missing.
  EXPECT_EQ(ReadFile(output).size(), 40000u);
  // A recovered file counts as treated, and its input is kept despite destroy.
  EXPECT_EQ(outcome.totals.files_treated, 1u);
  EXPECT_TRUE(files::Exists(input));
}

TEST_P(RestoreErrors, TruncatedFileRemovedOnNo) {
  script().box_answers.push_back(host::kAnswerNo);
  Restore("gz_truncated_data.gz");
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].text, RecoveryQuestion());
  const std::vector<std::string> log = {
      "UNZIP:" + input, "thirsty compressed file  not recovered",
      "______________________________________________________________",
      "total    0 files,from       0 to       0 bytes"};
  // On No the log ends with the not-recovered line and the empty summary, and no output is left
  // behind.
  EXPECT_EQ(script().log, log);
  EXPECT_FALSE(files::Exists(output));
  EXPECT_TRUE(files::Exists(input));
  EXPECT_TRUE(outcome.totals.any_error);
}

TEST_P(RestoreErrors, EachDamageGivesItsOneMessage) {
  struct Case {
    const char* fixture;
    const char* caption;
    std::string text;
  };
  const Case cases[] = {
      {"gz_bad_crc_crafted.gz", "Brivana error",
       "Brivana alert message : \ncompressed data not valid III \nCRC Errors\nImpossible to "
       "decompress \n"},
      {"gz_bad_isize_crafted.gz", "Brivana error",
       "Brivana alert message : \ncompressed data not valid IV  \nImpossible to decompress \n"},
      {"gz_method7_crafted.gz", "Brivana error", " Unknow compression method ,  Abort !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // SetUp between cases resets the scripted boxes, so each damaged file must give exactly one
    // box of its own.
    SetUp();
    Restore(c.fixture);
    ASSERT_EQ(script().boxes.size(), 1u);
    EXPECT_EQ(script().boxes[0].caption, c.caption);
    EXPECT_EQ(script().boxes[0].text, c.text);
    EXPECT_FALSE(files::Exists(output));
    EXPECT_TRUE(files::Exists(input));
    EXPECT_TRUE(outcome.totals.any_error);
  }
}

TEST_P(RestoreErrors, ReservedFlagsAreRefused) {
  // A reserved flag is refused without any box, yet still counts as an error and leaves no output.
  Restore("gz_reserved_flag40_crafted.gz");
  EXPECT_TRUE(script().boxes.empty());
  EXPECT_FALSE(files::Exists(output));
  EXPECT_TRUE(files::Exists(input));
  EXPECT_TRUE(outcome.totals.any_error);
}

TEST_P(RestoreErrors, NotOurFormat) {
  input = dir.File("plain.gz");
  WriteFile(input, "just some text");
  // A file that does not start like a compressed file is reported in two log lines and restored to
  // nothing.
  settings.method_choice = -1;
  Run(input, treatment::kModeRestore);
  const std::vector<std::string> log = {
      "UNZIP:" + input, " This file has not a Brivana format ",
      " Impossible to decompress Abort ! ",
      "______________________________________________________________",
      "total    0 files,from       0 to       0 bytes"};
  EXPECT_EQ(script().log, log);
  EXPECT_FALSE(files::Exists(dir.File("plain")));
}

TEST_P(RestoreErrors, HeaderCutShortIsReported) {
  input = dir.File("cut.gz");
  // Only six bytes, too few for a whole header. The restore reports it in one box and keeps the
  // input despite destroy.
  WriteFile(input, std::string("\x1F\x8B\x08\x08\x00\x00", 6));
  settings.destroy = 1;
  Run(input, treatment::kModeRestore);
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].caption, "ERROR when decompress");
  EXPECT_TRUE(files::Exists(input));
  EXPECT_FALSE(files::Exists(dir.File("cut")));
}

INSTANTIATE_TEST_SUITE_P(Threads, RestoreErrors, ::testing::Values(1, 2));

}  // namespace

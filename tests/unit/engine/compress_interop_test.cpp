// What we write: gzip accepts it and restores it byte for byte at every level, we restore
// it ourselves, and the header carries what it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "treatment_env.h"

namespace {

using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::TreatmentTest;
using testing_support::WriteFile;

using testing_support::Sample;

class Compress : public TreatmentTest {
 protected:
  // Writes the sample under its own name in the test folder, compresses it at the given level, and
  // returns the path where the output is expected: the input with .bvz added.
  std::string Compressed(const Sample& sample, int level) {
    const std::string input = dir.File(sample.name);
    WriteFile(input, sample.bytes);
    settings.taux_compression = level;
    Run(input, treatment::kModeCompress);
    return input + ".bvz";
  }
};

TEST_F(Compress, EveryLevelRoundTripsThroughOurRestore) {
  for (int level = 1; level <= 9; ++level) {
    for (const Sample& sample : testing_support::CompressionSamples()) {
      if (sample.bytes.empty()) continue;  // an empty file is left intact, nothing written
      SCOPED_TRACE(std::string(sample.name) + " level " + std::to_string(level));
      // SetUp is called again before every Run inside the loop, not only once before the test.
      SetUp();
      const std::string packed = Compressed(sample, level);
      ASSERT_TRUE(files::Exists(packed));
      const std::string input = dir.File(sample.name);
      // The input is removed first, so the existence check below shows the restore recreated it
      // under its original name.
      files::Remove(input);
      SetUp();
      Run(packed, treatment::kModeRestore);
      ASSERT_TRUE(files::Exists(input));
      // EXPECT_TRUE on == keeps a failing comparison from printing whole files.
      EXPECT_TRUE(ReadFile(input) == sample.bytes);
      EXPECT_TRUE(script().boxes.empty());
      files::Remove(input);
      files::Remove(packed);
    }
  }
}

TEST_F(Compress, HeaderAsWritten) {
  const Sample sample{"Notes.TXT", TextBytes(3000)};
  for (int level = 1; level <= 9; ++level) {
    SetUp();
    const std::string input = dir.File(sample.name);
    WriteFile(input, sample.bytes);
    // The second time given, 1234567890, is the one expected in the header's time field.
    ASSERT_TRUE(host::SetFileTimes(input, 1000000000, 1234567890));
    settings.taux_compression = level;
    Run(input, treatment::kModeCompress);
    // The output file is read as Notes.txt.bvz, while the header keeps the name as given:
    // Notes.TXT with its NUL.
    const std::string packed = ReadFile(dir.File("Notes.txt.bvz"));
    ASSERT_GT(packed.size(), 20u);
    EXPECT_EQ(packed.substr(0, 4), std::string("\x1F\x8B\x08\x08", 4));
    EXPECT_EQ(packed.substr(4, 4), std::string("\xD2\x02\x96\x49", 4));  // 1234567890
    // Byte 8 must be 4 at level 1, 2 at level 9 and 0 at every other level; byte 9 is 11 at every
    // level.
    const char extra = level == 1 ? 4 : level == 9 ? 2 : 0;
    EXPECT_EQ(packed[8], extra) << "level " << level;
    EXPECT_EQ(packed[9], 11);
    EXPECT_EQ(packed.substr(10, 10), std::string("Notes.TXT\0", 10));
    files::Remove(dir.File("Notes.txt.bvz"));
  }
}

TEST_F(Compress, LogLinesOfACompressRun) {
  const std::string input = dir.File("a.txt");
  WriteFile(input, TextBytes(5000));
  Run(input, treatment::kModeCompress);
  const std::string output = input + ".bvz";
  // A single file gives three lines (the input, the output and the statistics), then the summary
  // for one file of 5000 bytes.
  const std::uint64_t out = ReadFile(output).size();
  std::vector<std::string> expected = {"ZIP  :" + input, "To   :" + output,
                                       treatment::StatisticsLine(5000, out)};
  for (const std::string& line : treatment::SummaryLines(1, 5000, out)) expected.push_back(line);
  EXPECT_EQ(script().log, expected);
  EXPECT_EQ(script().title, "");  // RunTreatment leaves the title to the dispatcher
  EXPECT_EQ(script().beeps, 1);
  // The timer is set twice, first to 100 and then to 1000.
  EXPECT_EQ(script().timer_periods, (std::vector<int>{100, 1000}));
  EXPECT_EQ(script().log_clears, 1);
}

TEST_F(Compress, LogLinesOfADirectoryRunAddUpInTheTotals) {
  const std::string sub = dir.File("two");
  files::MakeDirectory(sub);
  const std::string sep(1, host::PathSeparator());
  struct Entry {
    std::string name;
    std::string bytes;
  };
  const Entry entries[] = {{"a.txt", TextBytes(1000, 1)}, {"b.bin", RandomBytes(3000, 2)}};
  for (const Entry& e : entries) WriteFile(sub + sep + e.name, e.bytes);
  Run(sub, treatment::kModeCompress);

  std::uint64_t total_out = 0;
  // Two files of three lines each, plus the summary, which fills the last three of the nine lines.
  ASSERT_EQ(script().log.size(), 9u);
  for (const Entry& e : entries) {
    const std::string input = sub + sep + e.name;
    const std::uint64_t out = ReadFile(input + ".bvz").size();
    total_out += out;
    // Each file's three lines stay together, in the order the directory lists them.
    const auto& log = script().log;
    // The files may be listed in either order, so each file's first line is searched for;
    // ASSERT_LT keeps the two lines after it inside the log.
    const auto at = std::find(log.begin(), log.end(), "ZIP  :" + input);
    ASSERT_NE(at, log.end());
    ASSERT_LT(at + 2, log.end());
    EXPECT_EQ(*(at + 1), "To   :" + input + ".bvz");
    EXPECT_EQ(*(at + 2), treatment::StatisticsLine(e.bytes.size(), out));
  }
  // The totals cover 2 files and 1000 + 3000 = 4000 bytes in, with the output sizes added up as
  // they were read.
  const auto summary = treatment::SummaryLines(2, 4000, total_out);
  EXPECT_EQ(std::vector<std::string>(script().log.begin() + 6, script().log.end()), summary);
}

#ifndef _WIN32
// Runs only where a gzip command can be called through the shell: gzip -t checks the stream, and
// gzip -dc restores it into a separate file for comparison. The single quotes keep blanks in the
// folder path from splitting the arguments.
TEST_F(Compress, GzipAcceptsEveryLevel) {
  for (int level = 1; level <= 9; ++level) {
    for (const Sample& sample : testing_support::CompressionSamples()) {
      if (sample.bytes.empty()) continue;  // an empty file is left intact, nothing written
      SCOPED_TRACE(std::string(sample.name) + " level " + std::to_string(level));
      SetUp();
      const std::string packed = Compressed(sample, level);
      const std::string check = dir.File("check");
      EXPECT_EQ(std::system(("gzip -t '" + packed + "'").c_str()), 0);
      ASSERT_EQ(std::system(("gzip -dc '" + packed + "' > '" + check + "'").c_str()), 0);
      EXPECT_TRUE(ReadFile(check) == sample.bytes);
      files::Remove(packed);
    }
  }
}
#endif

}  // namespace

/*
 * Checks how a size change is reported: PercentSaved on a table of byte counts, and the exact text
 * of StatisticsLine and SummaryLines. The percentage compares the smaller size with the larger, so
 * a restore reports the same figure as the compression it undoes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "treatment/treatment.h"

namespace {

TEST(Statistics, PercentSavedAboveAndBelowTheSplit) {
  struct Case {
    std::uint64_t in;
    std::uint64_t out;
    unsigned percent;
  };
  // Take 70000 to 70047: 100 - 7000000 / 70047 = 100 - 99 = 1, because the quotient rounds down.
  const Case cases[] = {
      {4000, 1400, 65},                          // 100 - 140000 / 4000
      {1400, 4000, 65},                          // the restore of the same file
      {1000, 400, 60},     {200000, 50001, 75},  // 100 - 5000100 / 200000 = 100 - 25
      {200001, 50001, 75},                       // 100 - 50001 / 2000 = 100 - 25
      {300000, 299999, 1},                       // 100 - 299999 / 3000 = 100 - 99
      {13, 43, 70},        {100, 100, 0},
      {70000, 70047, 1},   {std::uint64_t{6} << 30, std::uint64_t{3} << 30, 50},  // over 4 GiB
  };
  for (const Case& c : cases)
    EXPECT_EQ(treatment::PercentSaved(c.in, c.out), c.percent) << c.in << " " << c.out;
}

TEST(Statistics, FileLineAndSummaryLines) {
  EXPECT_EQ(treatment::StatisticsLine(1000, 400), "from    1000 to     400 bytes  60%");
  EXPECT_EQ(treatment::StatisticsLine(0, 0), "from       0 to       0 bytes   0%");
  // A size wider than its eight-character column pushes the text right, so no space is left after
  // from.
  EXPECT_EQ(treatment::StatisticsLine(std::uint64_t{5} << 30, 1024),
            "from5368709120 to    1024 bytes 100%");

  // Two files of 1000 and 3000 bytes compressed to 400 and 1000 bytes.
  const std::vector<std::string> compressed = {
      "______________________________________________________________",
      "total    2 files,from    4000 to    1400 bytes", "  65%     2600 bytes freed =     2 Kb"};
  // The freed bytes are 4000 - 1400 = 2600, and the Kb figure is 2600 / 1024 rounded down to 2.
  EXPECT_EQ(treatment::SummaryLines(2, 4000, 1400), compressed);

  const std::vector<std::string> restored = {
      "______________________________________________________________",
      "total    2 files,from    1400 to    4000 bytes", "  65%     2600 bytes restored =     2 Kb"};
  EXPECT_EQ(treatment::SummaryLines(2, 1400, 4000), restored);

  const std::vector<std::string> nothing = {
      "______________________________________________________________",
      "total    0 files,from       0 to       0 bytes"};
  // With no files, the percentage line is left out altogether.
  EXPECT_EQ(treatment::SummaryLines(0, 0, 0), nothing);
}

}  // namespace

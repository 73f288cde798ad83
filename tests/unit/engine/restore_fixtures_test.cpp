// Files written by other tools restore byte for byte, with the log lines of a restore run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crc32.h"
#include "platform/files.h"
#include "treatment_env.h"

namespace {

using testing_support::ReadFile;
using testing_support::TreatmentTest;

// One fixture and what its restore must give; both tests below are driven by tables of these.
struct RestoreCase {
  const char* fixture;
  const char* output;  // the stored name, or the name without its suffix
  // size and crc describe the restored bytes, not the fixture: a multi-member fixture is expected
  // to give all its members joined in the one output file.
  std::size_t size;
  // The CRC-32 as engine::Crc32 computes it from a seed of 0; the two empty cases expect 0 with
  // size 0.
  std::uint32_t crc;
  // When true, the expected log gets one extra line between the input line and the output line.
  bool ignored_tail;  // bytes after the last good member
};

// SetUp, dir, CopyFixture, Run, script() and outcome all come from TreatmentTest.
class RestoreFixtures : public TreatmentTest {};

TEST_F(RestoreFixtures, RestoreByteForByteWithTheirLogLines) {
  const RestoreCase cases[] = {
      {"gz_level1_xfl4.gz", "text40k.txt", 40000, 0x82f38849, false},
      {"gz_level6_fname.gz", "text40k.txt", 40000, 0x82f38849, false},
      {"gz_level9_xfl2.gz", "text40k.txt", 40000, 0x82f38849, false},
      {"gz_window_wrap.gz", "window.bin", 100304, 0xda248a25, false},
      {"gz_stored_blocks.gz", "random70k.bin", 70000, 0xbd16c20e, false},
      {"gz_small_fixed_huffman.gz", "hello.txt", 13, 0xf4247453, false},
      {"gz_exact_32768.gz", "exact32768.bin", 32768, 0x45f0a641, false},
      {"gz_only_empty_stored_block.gz", "gz_only_empty_stored_block", 0, 0, false},
      {"gz_empty_member.gz", "empty.txt", 0, 0, false},
      {"gz_stdin_noname.gz", "gz_stdin_noname", 40000, 0x82f38849, false},
      {"gz_magic_1f9e_crafted.gz", "text40k.txt", 40000, 0x82f38849, false},
      {"gz_fhcrc_crafted.gz", "text40k.txt", 40000, 0x82f38849, false},
      {"gz_fcomment_pigz.gz", "text40k.txt", 40000, 0x82f38849, false},
      {"gz_fextra_dictzip.gz", "dz.txt", 40000, 0x82f38849, false},
      {"gz_fextra_fname_fcomment_crafted.gz", "text40k.txt", 40000, 0x82f38849, false},
      {"gz_multimember_2.gz", "hello.txt", 40013, 0x76a3c355, false},
      {"gz_multimember_3_with_empty.gz", "hello.txt", 68, 0xeb640b3e, false},
      {"gz_fextra_bgzip_multimember.gz", "gz_fextra_bgzip_multimember", 120000, 0xbd849d1b, false},
      {"gz_trailing_garbage.gz", "hello.txt", 13, 0xf4247453, true},
      {"gz_trailing_zeros.gz", "hello.txt", 13, 0xf4247453, true},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The checks below expect the log, boxes and totals of this run alone, so each case calls
    // SetUp again before it runs.
    SetUp();
    const std::string input = CopyFixture(std::string("gzip/") + c.fixture, c.fixture);
    // Run must return exactly this path: the output name inside the test folder.
    const std::string expected_output = dir.File(c.output);
    EXPECT_EQ(Run(input, treatment::kModeRestore), expected_output);

    const std::string restored = ReadFile(expected_output);
    EXPECT_EQ(restored.size(), c.size);
    EXPECT_EQ(engine::Crc32(0, restored.data(), restored.size()), c.crc);

    // The statistics and summary lines are built from the fixture's compressed size and the
    // restored size.
    const std::size_t input_size = ReadFile(input).size();
    std::vector<std::string> expected_log = {"UNZIP:" + input};
    // Only the trailing-garbage and trailing-zeros fixtures expect this line.
    if (c.ignored_tail) expected_log.push_back(" decompression ok , ignore error  !");
    expected_log.push_back("To   :" + expected_output);
    expected_log.push_back(treatment::StatisticsLine(input_size, c.size));
    // A count of 1, as each case restores a single file.
    for (const std::string& line : treatment::SummaryLines(1, input_size, c.size))
      expected_log.push_back(line);
    EXPECT_EQ(script().log, expected_log);
    EXPECT_TRUE(script().boxes.empty());
    // Even with an ignored tail, the run counts no error and no declined file.
    EXPECT_FALSE(outcome.totals.any_error || outcome.totals.any_declined);
    // Several cases restore to the same name (text40k.txt, hello.txt), so the output is removed
    // before the next case meets it.
    files::Remove(expected_output);
  }
}

// Legacy formats are checked by bytes, boxes and files treated; their log lines are not compared.
TEST_F(RestoreFixtures, OlderFormatsReachTheirDecoders) {
  const RestoreCase cases[] = {
      {"lzw_hello_b16.Z", "lzw_hello_b16", 13, 0xf4247453, false},
      {"pack_alice.z", "pack_alice", 152089, 0x66007dba, false},
      {"lzh_text40k_endblock.Z", "lzh_text40k_endblock", 40000, 0x82f38849, false},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    SetUp();
    const std::string input = CopyFixture(std::string("legacy/") + c.fixture, c.fixture);
    // These cases expect the fixture's name without its suffix as the output.
    EXPECT_EQ(Run(input, treatment::kModeRestore), dir.File(c.output));
    const std::string restored = ReadFile(dir.File(c.output));
    EXPECT_EQ(restored.size(), c.size);
    EXPECT_EQ(engine::Crc32(0, restored.data(), restored.size()), c.crc);
    EXPECT_TRUE(script().boxes.empty());
    EXPECT_EQ(outcome.totals.files_treated, 1u);
  }
}

}  // namespace

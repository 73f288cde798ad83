// The compressor's own reading of the input (CRC, count, progress, read errors) and its
// reaction to a failed write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compress_file.h"
#include "engine/crc32.h"
#include "engine/deflate.h"
#include "engine/io.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "scripted_host.h"
#include "test_files.h"
#include "engine_treatment.h"
#include "treatment_output.h"

namespace {

using testing_support::TempDir;
using testing_support::TextBytes;

// Expected caption and text of the single message box each failure test finds in the scripted
// host. The read error text follows the input file's path directly.
constexpr const char* kErrorCaption = "Brivana error";
constexpr const char* kReadErrorText = "\n\nRead error on this file, abort !";
constexpr const char* kDiskFullCaption = "Brivana Error disk full";

// One progress case: the input size and the exact list of values the scripted host records for the
// progress bar.
struct ProgressCase {
  std::size_t size;
  std::vector<int> expected;  // what the progress bar is given
};

class CompressionProgress : public testing::TestWithParam<ProgressCase> {};

// By the parameter table, inputs of 100 bytes or less record no progress at all, and sizes from
// 101 up to 65536 record a single 100.
TEST_P(CompressionProgress, ShownForInputsAbove100Bytes) {
  TempDir dir;
  // The compression result is not checked here; only the progress the scripted host captured
  // during the run matters.
  deflate_test::CompressBytes(dir.path(), TextBytes(GetParam().size), 6);
  EXPECT_EQ(scripted::Current().progress, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompressionProgress,
                         testing::Values(ProgressCase{0, {}}, ProgressCase{100, {}},
                                         ProgressCase{101, {100}}, ProgressCase{1000, {100}},
                                         ProgressCase{65536, {100}}));

TEST(CompressionProgress, RisesWithEachReadToAHundred) {
  TempDir dir;
  const auto c = deflate_test::CompressBytes(dir.path(), TextBytes(300000), 6);
  EXPECT_EQ(c.result, 0);
  const auto& progress = scripted::Current().progress;
  // 300000 bytes take several reads, so at least three progress values are expected.
  ASSERT_GE(progress.size(), 3u);
  // Progress is bytes read times 100 over the total, rounded down: 65536 * 100 / 300000 is 21, the
  // same as 65536 / 3000.
  EXPECT_EQ(progress.front(), 65536 / 3000);  // the first read fills the whole window
  // Each later value may repeat the previous one but never falls below it.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_EQ(progress.back(), 100);
}

// Compresses `bytes` with the input descriptor swapped for one that cannot be read, either
// before the first read or after the first window is in.
struct ReadErrorRun {
  int result = 0;
  std::uint64_t bytes_read = 0;
};

// DeflateInit performs the first read, so the descriptor in place during DeflateInit decides where
// the failure lands. The readable descriptor lets the first window in and leaves the failure to
// Deflate. The unreadable one makes the very first read fail.
ReadErrorRun CompressWithUnreadableInput(const TempDir& dir, const std::string& bytes,
                                         bool after_first_window) {
  const std::string input = dir.File("input.bin");
  const std::string output = dir.File("output.raw");
  testing_support::WriteFile(input, bytes);
  deflate_test::ResetForCompression(input, output);
  testing_support::OpenTreatmentOutput(output);
  const int readable = files::OpenRead(input);
  // A file created only for writing stands in as the descriptor whose reads fail.
  const int unreadable = files::CreateTruncate(dir.File("write-only"));
  testing_support::EngineTreatment().input.fd = after_first_window ? readable : unreadable;

  std::uint8_t extra_flags = 0;
  // DeflateInit takes the extra flags byte by reference and may write to it, so it needs a real
  // variable.
  deflate_test::DeflateInit(6, extra_flags);
  // Every read from here on fails, whatever DeflateInit managed to read.
  testing_support::EngineTreatment().input.fd = unreadable;
  ReadErrorRun run;
  run.result = deflate_test::Deflate();
  run.bytes_read = testing_support::EngineTreatment().io.bytes_read;
  // Both descriptors and the treatment output are closed before returning, so the caller's tree
  // check sees only what the compressor left on disk.
  files::Close(readable);
  files::Close(unreadable);
  testing_support::CloseTreatmentOutput();
  return run;
}

TEST(CompressionReadError, FailsTheFileInsteadOfEndingTheInput) {
  for (bool after_first_window : {false, true}) {
    SCOPED_TRACE(after_first_window ? "after the first window" : "at the first read");
    TempDir dir;
    const auto run = CompressWithUnreadableInput(dir, TextBytes(200000), after_first_window);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(testing_support::EngineTreatment().state.abort_state, treatment::kAbortError);
    // Either nothing was counted or exactly one window: the failed read adds nothing to the count.
    EXPECT_EQ(run.bytes_read, after_first_window ? engine::kWindowSize : 0u);
    const auto& boxes = scripted::Current().boxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kErrorCaption);
    EXPECT_EQ(boxes[0].text, dir.File("input.bin") + kReadErrorText);
    // The output file must be gone; only the input and the write-only file remain.
    EXPECT_EQ(testing_support::ListTree(dir.path()),
              (std::vector<std::string>{"input.bin", "write-only"}));
  }
}

TEST(CompressionWriteError, StopsAtTheNextBlockAndWritesNoMore) {
  TempDir dir;
  const std::string input = dir.File("input.bin");
  const std::string output = dir.File("output.raw");
  // Incompressible, so that every block is a stored one written straight through.
  testing_support::WriteFile(input, testing_support::RandomBytes(400000));
  deflate_test::ResetForCompression(input, output);
  testing_support::EngineTreatment().input.fd = files::OpenRead(input);
  // The descriptor OpenTreatmentOutput returns is closed at once. The file is then reopened for
  // reading only and installed as the output, so it still exists but takes no writes.
  files::Close(testing_support::OpenTreatmentOutput(output));
  // Every write fails.
  testing_support::EngineTreatment().output.fd = files::OpenRead(testing_support::EngineTreatment().output_file.path());

  std::uint8_t extra_flags = 0;
  deflate_test::DeflateInit(6, extra_flags);
  EXPECT_EQ(deflate_test::Deflate(), 1);
  // A flush after the failure must neither write nor grow the buffer count.
  testing_support::EngineTreatment().io.FlushOutput();
  EXPECT_EQ(testing_support::EngineTreatment().state.abort_state, treatment::kAbortError);
  EXPECT_TRUE(testing_support::EngineTreatment().io.disk_full);
  // Compression stopped once the failure was seen, before reading the whole input.
  EXPECT_LT(testing_support::EngineTreatment().io.bytes_read, 400000u);  // it did not run on to the end
  EXPECT_LE(testing_support::EngineTreatment().io.output_count, engine::kOutputBufferSize);
  const auto& boxes = scripted::Current().boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, kDiskFullCaption);
  // The input is closed here and its descriptor set to -1, so nothing holds the file and the state
  // is not left pointing at a closed descriptor.
  files::Close(testing_support::EngineTreatment().input.fd);
  testing_support::EngineTreatment().input.fd = -1;
  EXPECT_EQ(testing_support::ListTree(dir.path()), std::vector<std::string>{"input.bin"});
}

TEST(CompressionWriteError, LaterPutsStayInsideTheOutputBuffer) {
  TempDir dir;
  const std::string output = dir.File("output.raw");
  // An empty file must exist so that it can be opened for reading only.
  testing_support::WriteFile(output, "");
  deflate_test::ResetForCompression(dir.File("input.bin"), output);
  testing_support::EngineTreatment().output.fd = files::OpenRead(output);  // every write fails
  // Three buffers' worth of bytes are put after the writes start failing. The count must still
  // stay below one buffer, so no put lands past its end.
  for (std::size_t i = 0; i < 3 * engine::kOutputBufferSize; ++i)
    testing_support::EngineTreatment().io.PutByte(0x5A);
  EXPECT_EQ(testing_support::EngineTreatment().state.abort_state, treatment::kAbortError);
  EXPECT_LT(testing_support::EngineTreatment().io.output_count, engine::kOutputBufferSize);
}

// With the old-windows option set, the compressor serves pending messages as it works. Without it,
// none are served.
TEST(CompressionOnOldWindows, PendingMessagesAreServedWhileCompressing) {
  TempDir dir;
  const std::string data = TextBytes(200000);
  const auto plain = deflate_test::CompressBytes(dir.path(), data, 6);
  EXPECT_EQ(scripted::Current().message_pumps, 0);

  testing_support::EngineOptions().old_windows = true;
  const auto pumped = deflate_test::CompressBytes(dir.path(), data, 6);
  const int pumps = scripted::Current().message_pumps;
  // The options are reset at once so later tests do not inherit old_windows.
  testing_support::EngineOptions() = {};
  EXPECT_GT(pumps, 1000);  // between steps, not once per file
  // Serving messages must not change the compressed bytes.
  EXPECT_TRUE(pumped.stream == plain.stream);
}

}  // namespace

// A full disk: the same-drive box, no output left behind, the input kept.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "treatment_env.h"

namespace {

using testing_support::RandomBytes;
using testing_support::ThreadedTreatmentTest;
using testing_support::WriteFile;

// Files of this process cannot grow past `limit` bytes while it lives: a write beyond fails
// as on a full disk.
class FileSizeLimit {
 public:
  // RAII guard: the limit holds only for the enclosing scope, so the checks after each block run
  // without it.
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. The old handler is kept to be put back.
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered and the hard limit stays as saved, so the destructor can
    // raise it back.
    rlimit small = saved_;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

class DiskFull : public ThreadedTreatmentTest {
 protected:
  // Shared checks: one disk-full box naming input ===> output, no output left behind, the input
  // kept, and an error recorded.
  void ExpectSameDriveBox(const std::string& input, const std::string& output) {
    ASSERT_EQ(script().boxes.size(), 1u);
    EXPECT_EQ(script().boxes[0].caption, "Brivana Error disk full");
    EXPECT_EQ(script().boxes[0].text, input + " ===> " + output +
                                          "\n\nThere is no more place on this disk \n"
                                          "choose another destination for this file \n\n");
    EXPECT_FALSE(files::Exists(output));
    EXPECT_TRUE(files::Exists(input));
    EXPECT_TRUE(outcome.totals.any_error);
  }
};

TEST_P(DiskFull, WhileCompressing) {
  // destroy is on, yet the input must survive the failure; ExpectSameDriveBox checks that it still
  // exists.
  settings.destroy = 1;
  const std::string input = dir.File("big.bin");
  WriteFile(input, RandomBytes(100000));
  {
    // 100000 random bytes barely compress, so the output passes 40000 bytes and a write fails.
    FileSizeLimit limit(40000);
    Run(input, treatment::kModeCompress);
  }
  ExpectSameDriveBox(input, input + ".bvz");
}

TEST_P(DiskFull, RelativePathsOnOneFileSystemAreTheSameDrive) {
  // "big.bin" and "out/big.bin.bvz" start with different letters, yet share a device.
  WriteFile(dir.File("big.bin"), RandomBytes(100000));
  settings.use_destination = 1;
  settings.destination = "out";
  const auto previous = std::filesystem::current_path();
  // The working directory moves into `dir` so the relative names resolve there. It is restored
  // only after the limit's scope has ended.
  std::filesystem::current_path(dir.path());
  {
    FileSizeLimit limit(40000);
    Run("big.bin", treatment::kModeCompress);
  }
  std::filesystem::current_path(previous);
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].caption, "Brivana Error disk full");
  EXPECT_FALSE(files::Exists(dir.File("out/big.bin.bvz")));
}

TEST_P(DiskFull, WhileRestoring) {
  settings.destroy = 1;
  const std::string input = CopyFixture("gzip/gz_window_wrap.gz", "w.gz");
  {
    FileSizeLimit limit(40000);
    Run(input, treatment::kModeRestore);
  }
  // The expected output is window.bin, not w, so the name comes from the fixture's contents rather
  // than the input name.
  ExpectSameDriveBox(input, dir.File("window.bin"));
}

// Each test runs with the parameter 1 and then 2.
INSTANTIATE_TEST_SUITE_P(Threads, DiskFull, ::testing::Values(1, 2));

}  // namespace

#endif  // _WIN32

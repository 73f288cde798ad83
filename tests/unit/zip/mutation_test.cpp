// Archives damaged at random places: every walk ends with a result, and nothing is written
// outside the destination.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/zip/zip_reader.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"
#include "zip_test_helpers.h"

namespace {

class ZipMutationTest : public zip_testing::ZipTest {};

TEST_F(ZipMutationTest, DamagedArchivesEndCleanlyInsideTheDestination) {
  const char* sources[] = {"commons_SHRUNK.ZIP",
                           "zip2_legacy_reduce.zip",
                           "commons_imploding-4Kdict-2trees.zip",
                           "commons_imploding-8Kdict-3trees.zip",
                           "zip_dates_sizes.zip",
                           "zip2_legacy_shrink.zip"};
  // A fixed seed, so every run damages its archive the same way each time the test is run.
  std::mt19937 random(20031407);
  for (int run = 0; run < 300; ++run) {
    const char* source = sources[run % std::size(sources)];
    std::string bytes =
        testing_support::ReadFile(testing_support::FixturePath(std::string("zip/") + source));
    // One to eight changes per run. One time in six the archive is cut at a random offset;
    // otherwise one byte is overwritten. The loop stops early once the bytes are empty.
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes && !bytes.empty(); ++i) {
      const std::size_t at = random() % bytes.size();
      if (random() % 6 == 0) {
        bytes.resize(at);
      } else {
        bytes[at] = static_cast<char>(random());
      }
    }
    scripted::Reset();
    // 64 answers of kAll, so any question about a file left by an earlier run is answered.
    scripted::Current().replace_answers.assign(64, host::ReplaceAnswer::kAll);
    // The extension alternates, so both the .zip and the .exe paths are walked.
    const std::string path = WriteArchive(run % 2 ? "damaged.zip" : "damaged.exe", bytes);
    int listed = -1;
    List(path, &listed);
    // The listing must report 0 or 1; -1 means it never set a result.
    EXPECT_TRUE(listed == 0 || listed == 1) << run;
    zip::ExtractZipArchive(path, options_, testing_support::Boxes());
    std::vector<std::string> scratch;
    // After extraction the scratch folder may hold only out and the archive; any other entry is a
    // file written outside the destination.
    files::ListDirectory(dir_.path(), scratch);
    for (const std::string& name : scratch)
      EXPECT_TRUE(name == "out" || name == "damaged.zip" || name == "damaged.exe") << name;
  }
}

}  // namespace

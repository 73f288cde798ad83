// Interoperability with the peer tools: what they write, we restore byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "treatment_env.h"

#ifndef _WIN32

namespace {

using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::TreatmentTest;
using testing_support::WriteFile;

using testing_support::Sample;

// Asks the shell whether the tool is on the search path: `command -v` exits with 0 only when it is
// found, and its output is thrown away.
bool ToolExists(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

class Interop : public TreatmentTest {};

TEST_F(Interop, FilesWrittenByPeerToolsRestoreByteForByte) {
  const char* const commands[] = {"gzip -1",
                                  "gzip -6",
                                  "gzip -9",
                                  "pigz -1",
                                  "pigz -6",
                                  "pigz -9",
                                  "libdeflate-gzip -1",
                                  "libdeflate-gzip -6",
                                  "libdeflate-gzip -12"};
  const auto samples = testing_support::CompressionSamples();
  for (const Sample& sample : samples) WriteFile(dir.File(sample.name), sample.bytes);
  int tools_run = 0;
  for (const char* command : commands) {
    // The tool is the command up to its first space, so "libdeflate-gzip -12" is checked as
    // "libdeflate-gzip".
    const std::string tool = std::string(command).substr(0, std::string(command).find(' '));
    // A tool that is not installed is skipped, not failed; only the count checked at the end needs
    // at least one.
    if (!ToolExists(tool)) continue;
    ++tools_run;
    for (const Sample& sample : samples) {
      SCOPED_TRACE(std::string(command) + " " + sample.name);
      SetUp();
      const std::string work = dir.File("work");
      files::MakeDirectory(work);
      const std::string packed = work + "/" + sample.name + ".gz";
      // `-c` writes to standard output and leaves the sample in place for the next command; the
      // `cd` hands the tool the bare sample name.
      const std::string shell =
          "cd '" + dir.path() + "' && " + command + " -c '" + sample.name + "' > '" + packed + "'";
      ASSERT_EQ(std::system(shell.c_str()), 0);
      Run(packed, treatment::kModeRestore);
      // The restore writes beside the packed file, in work/, so it never overwrites the original
      // sample in dir.
      const std::string restored = work + "/" + sample.name;
      ASSERT_TRUE(files::Exists(restored)) << testing::PrintToString(script().log);
      EXPECT_TRUE(ReadFile(restored) == sample.bytes);
      EXPECT_TRUE(script().boxes.empty());
      // Both are removed because the next command writes the same names again.
      files::Remove(restored);
      files::Remove(packed);
    }
  }
  EXPECT_GT(tools_run, 0) << "gzip is part of the test setup";
}

}  // namespace

#endif  // _WIN32

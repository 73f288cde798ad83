// A clean treatment for each test: settings at their start values (inputs kept), the engine
// and the driver reset, the scripted host empty, and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "scripted_host.h"
#include "shell/progress.h"
#include "shell/settings.h"
#include "test_files.h"
#include "treatment/driver.h"
#include "treatment/engine_link.h"
#include "treatment/state.h"

namespace testing_support {

// A 32-bit value as the four little-endian bytes of a gzip trailer.
inline std::string LittleEndian32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

class TreatmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    shell::ResetSettings();
    shell::settings.destroy = 0;
    shell::progress = shell::ProgressState{};
    treatment::ResetTreatmentState();
    treatment::ResetDriver();
    // Never this test program: an archive would start it again.
#ifdef _WIN32
    treatment::driver.explorer_program = "cmd /c rem";
#else
    treatment::driver.explorer_program = "true";
#endif
    treatment::ResetEngineLink();
  }

  // Copies tests/fixtures/<relative> into the scratch folder under `name`.
  std::string CopyFixture(const std::string& relative, const std::string& name) {
    const std::string path = dir.File(name);
    WriteFile(path, ReadFile(FixturePath(relative)));
    return path;
  }

  // One run as the drop zone starts it, with the settings as they are.
  std::string Run(const std::string& path, int mode) {
    return treatment::RunTreatment(path, mode, shell::settings.taux_compression,
                                   shell::settings.recursif,
                                   shell::settings.method_choice != 0 ? 1 : 0);
  }

  scripted::Script& script() {
    return scripted::Current();
  }

  TempDir dir;
};

// The same, once on one thread and once on two (instantiated with ::testing::Values(1, 2)):
// on two, a restore of an input above engine::kPipelineThreshold runs through the pipeline,
// and every restore must give what it gives on one.
class ThreadedTreatmentTest : public TreatmentTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    TreatmentTest::SetUp();
    shell::settings.threads = GetParam();
  }
};

}  // namespace testing_support

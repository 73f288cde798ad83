// A clean treatment for each test: settings at their start values (inputs kept), the engine
// and the driver reset, the scripted host empty, and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scripted_host.h"
#include "common/dialogue.h"
#include "common/settings.h"
#include "platform/interrupt.h"
#include "test_files.h"
#include "treatment/drop.h"
#include "treatment/run.h"
#include "treatment/treatment.h"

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
    interrupt::Clear();
    settings = common::StartSettings();
    settings.destroy = 0;
    outcome = {};
  }

  // Copies tests/fixtures/<relative> into the scratch folder under `name`.
  std::string CopyFixture(const std::string& relative, const std::string& name) {
    const std::string path = dir.File(name);
    WriteFile(path, ReadFile(FixturePath(relative)));
    return path;
  }

  // The options of a run as the drop zone starts one, with the settings as they are.
  treatment::Options RunOptions(int mode) const {
    return treatment::OptionsOf(settings, mode, settings.taux_compression, settings.recursif,
                                settings.method_choice != 0 ? 1 : 0);
  }

  // One run as the explorer starts it, with the settings as they are; its outcome stays in
  // `outcome`, and a key typed in it stays in the settings, as the faces keep it.
  std::string Run(const std::string& path, int mode) {
    outcome = treatment::RunTreatment(RunOptions(mode), dialogue, path);
    settings.key_text = outcome.key;
    return outcome.output_name;
  }

  // One item dropped alone on the drop zone, its totals kept in `outcome`; an archive is
  // never opened (the explorer would be this test program).
  int DispatchAlone(std::string& path) {
    treatment::DropFace face;
    face.open_archive = [this](const std::string& archive) {
      opened_archives.push_back(archive);
      return explorer_program.empty() ? 1 : treatment::StartExplorerProcess(explorer_program)(archive);
    };
    face.unattended = unattended;
    treatment::Drop drop(settings, dialogue, face);
    const int handled = drop.Dispatch(path);
    drop_failed = drop.failed();
    outcome.totals = drop.totals();
    return handled;
  }

  scripted::Script& script() {
    return scripted::Current();
  }

  common::Settings settings;
  common::HostDialogue dialogue;
  treatment::RunOutcome outcome;
  std::vector<std::string> opened_archives;  // what the dispatches handed to the explorer
  std::string explorer_program;  // set: the explorer is started as this program
  bool unattended = false;       // nobody can be asked: a join looks beside its first piece
  bool drop_failed = false;
  TempDir dir;
};

// The same, once on one thread and once on two (instantiated with ::testing::Values(1, 2)):
// on two, a restore of an input above engine::kPipelineThreshold runs through the pipeline,
// and every restore must give what it gives on one.
class ThreadedTreatmentTest : public TreatmentTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    TreatmentTest::SetUp();
    settings.threads = GetParam();
  }
};

}  // namespace testing_support

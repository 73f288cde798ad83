// A compressed file whose header stores a name that leaves the output's folder: the restored
// file keeps only the last component of the stored name, next to its input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/container.h"
#include "engine/io.h"
#include "folder_tree.h"
#include "hostile_names.h"
#include "common/dialogue.h"
#include "common/settings.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "stored_archives.h"
#include "test_files.h"
#include "treatment/run.h"
#include "treatment/state.h"

namespace {

// Restores a gzip whose header carries a chosen stored name, with the input inside a fresh "in"
// folder of a temporary directory, and returns where the output went.
class GzipHostile : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    // The input folder has to exist before Restore writes evil.gz into it.
    ASSERT_TRUE(files::MakeDirectory(in_));
  }
  void ResetAll() {
    scripted::Reset();
    settings = common::StartSettings();
    settings.destroy = 0;
  }

  std::string Restore(const std::string& stored_name) {
    testing_support::WriteFile(input_, hostile::GzipWithName(stored_name, "restored data"));
    return treatment::RunTreatment(
               treatment::OptionsOf(settings, treatment::kModeRestore, 6, 0, 0), dialogue, input_)
        .output_name;
  }

  common::Settings settings;
  common::HostDialogue dialogue;

  // dir_ must stay declared before in_ and input_: members initialize in declaration order, and
  // both paths are built from dir_.File.
  testing_support::TempDir dir_;
  std::string in_ = dir_.File("in");
  std::string input_ = in_ + host::PathSeparator() + "evil.gz";
};

TEST_F(GzipHostile, StoredNameClimbingOutGivesOnlyItsLastComponent) {
  const std::string output = Restore("../../x");
  EXPECT_EQ(output, in_ + host::PathSeparator() + "x");
  EXPECT_EQ(testing_support::ReadFile(output), "restored data");
  EXPECT_EQ(hostile::WrittenOutside(dir_.path(), "in", {}), std::vector<std::string>{});
}

TEST_F(GzipHostile, NoStoredNameLeadsOutOfTheInputsFolder) {
  for (const auto& h : hostile::HostileNames()) {
    SCOPED_TRACE(h.name);
    // Resets for each name, so the boxes and settings left by the previous name do not carry over.
    ResetAll();
    Restore(h.name);
    EXPECT_EQ(hostile::WrittenOutside(dir_.path(), "in", {}), std::vector<std::string>{});
    // Clears every restored file but the input, so each name is checked against an otherwise empty
    // folder.
    for (const std::string& name : testing_support::ListTree(in_))
      if (name != "evil.gz") files::Remove(in_ + host::PathSeparator() + name);
  }
}

}  // namespace

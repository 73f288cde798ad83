/*
 * Checks the setup dialog's rules without a dialog: which controls a settings value checks or
 * enables, how each click changes the settings at once, and what accepting does with the key, the
 * destination and the configuration file. Each test starts from a scratch configuration in its own
 * folder, a cleared scripted host and the start settings. The configuration file is removed
 * afterwards. Accepting either refuses with one error box and changes nothing, or it stores the
 * key and destination, creates the folder and writes the file.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/settings.h"
#include "platform/files.h"
#include "platform/host.h"
#include "resources/resource_ids.h"
#include "common/ini_file.h"
#include "shell/configuration.h"
#include "shell/setup_rules.h"
#include "scratch_configuration.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

class SetupRules : public ::testing::Test {
 protected:
  // The scratch configuration is put in place before the start settings are taken, and TearDown
  // removes the file at IniPath so no test finds another's file.
  void SetUp() override {
    testing_support::UseScratchConfiguration(dir_);
    scripted::Reset();
    settings = common::StartSettings();
  }
  void TearDown() override { files::Remove(common::IniPath()); }

  // Rebuilds the list of checked controls from the current settings on every call, so it reflects
  // the clicks made before it.
  bool Checked(int id) const {
    const auto checked = shell::SetupCheckedControls(settings);
    return std::find(checked.begin(), checked.end(), id) != checked.end();
  }

  common::Settings settings;
  testing_support::TempDir dir_;
};

TEST_F(SetupRules, OpensWithTheControlsOfTheStartValues) {
  auto checked = shell::SetupCheckedControls(settings);
  std::sort(checked.begin(), checked.end());
  // Level 6, Automatic, no follow-up, recursif, destroy, WIN95 (unless old), always ask.
  std::vector<int> expected = {1408, 1414, 1433, 1417, 1450, 1471};
  // The WIN95 control counts as checked only when the settings do not mark the system as old.
  if (!settings.old_windows) expected.push_back(1452);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(checked, expected);
  EXPECT_FALSE(shell::SetupControlEnabled(settings, IDC_USE_ARBO));
  EXPECT_FALSE(shell::SetupControlEnabled(settings, IDC_KEY));
  EXPECT_EQ(shell::SetupControlEnabled(settings, IDC_WIN95), !settings.old_windows);
}

TEST_F(SetupRules, ALevelOutsideOneToNineChecksNoLevel) {
  settings.taux_compression = 12;
  // The loop relies on the level ids running without a gap from IDC_LEVEL_1 to IDC_LEVEL_9.
  for (int id = IDC_LEVEL_1; id <= IDC_LEVEL_9; ++id) EXPECT_FALSE(Checked(id)) << id;
}

TEST_F(SetupRules, EachClickChangesItsSettingAtOnce) {
  struct Case {
    int id;
    bool checked;
    int value;
    int common::Settings::*setting;
  };
  const Case cases[] = {
      {1403, true, 1, &common::Settings::taux_compression},
      {1411, true, 9, &common::Settings::taux_compression},
      {IDC_FORCE_COMPRESSION, true, 1, &common::Settings::method_choice},
      {IDC_FORCE_DECOMPRESSION, true, -1, &common::Settings::method_choice},
      {IDC_AUTOMATIC, true, 0, &common::Settings::method_choice},
      {IDC_ASSOC_LAUNCH, true, 1, &common::Settings::association},
      {IDC_ASSOC_SPECIFIC, true, 2, &common::Settings::association},
      {IDC_ASSOC_NONE, true, 0, &common::Settings::association},
      {IDC_DESTROY, false, 0, &common::Settings::destroy},
      {IDC_RECURSIF, false, 0, &common::Settings::recursif},
      {IDC_WIN95, false, 0, &common::Settings::WIN95},
      {IDC_USE_DESTINATION, true, 1, &common::Settings::use_destination},
      {IDC_USE_ARBO, true, 1, &common::Settings::use_arbo},
      {IDC_ENCRYPT, true, 1, &common::Settings::encipher},
  };
  // The cases share one settings object, so later clicks overwrite earlier ones; method_choice
  // ends at 0 after the automatic case. Each value is read through the case's pointer to member.
  for (const Case& c : cases) {
    EXPECT_TRUE(shell::SetupButtonClicked(settings, c.id, c.checked)) << c.id;
    EXPECT_EQ(settings.*c.setting, c.value) << c.id;
  }
  // 1471 is a setting the treatment reads, not the dialog's own state.
  EXPECT_TRUE(shell::SetupButtonClicked(settings, IDC_ALWAYS_ASK_KEY, false));
  EXPECT_FALSE(settings.always_ask_key);
  EXPECT_FALSE(Checked(IDC_ALWAYS_ASK_KEY));
  EXPECT_TRUE(shell::SetupButtonClicked(settings, IDC_ALWAYS_ASK_KEY, true));
  EXPECT_TRUE(settings.always_ask_key);
  // A control that holds no setting makes the call return false.
  EXPECT_FALSE(shell::SetupButtonClicked(settings, IDC_SETUP_ABOUT, false));
}

TEST_F(SetupRules, DestinationSwitchEnablesTheTreeSwitchWithoutChangingIt) {
  shell::SetupButtonClicked(settings, IDC_USE_DESTINATION, true);
  EXPECT_TRUE(shell::SetupControlEnabled(settings, IDC_USE_ARBO));
  shell::SetupButtonClicked(settings, IDC_USE_ARBO, true);
  shell::SetupButtonClicked(settings, IDC_USE_DESTINATION, false);
  EXPECT_FALSE(shell::SetupControlEnabled(settings, IDC_USE_ARBO));
  // Disabling the tree switch leaves its value at 1.
  EXPECT_EQ(settings.use_arbo, 1);
  shell::SetupButtonClicked(settings, IDC_ENCRYPT, true);
  EXPECT_TRUE(shell::SetupControlEnabled(settings, IDC_KEY));
}

TEST_F(SetupRules, OkTakesTheKeyCreatesTheDestinationAndWritesTheFile) {
  const std::string destination = dir_.File("OUT") + host::PathSeparator();
  shell::SetupButtonClicked(settings, IDC_FORCE_DECOMPRESSION, true);
  // A 29-character key is accepted as the longest allowed.
  EXPECT_TRUE(shell::AcceptSetup(settings, "0123456789abcdefghijklmnopqrs", destination));
  EXPECT_EQ(settings.key_text, "0123456789abcdefghijklmnopqrs");
  EXPECT_EQ(settings.destination, destination);
  EXPECT_TRUE(files::IsDirectory(dir_.File("OUT")));
  EXPECT_TRUE(scripted::Current().boxes.empty());
  const std::string ini = common::IniPath();
  EXPECT_EQ(host::ProfileGetString("configuration", "destination", "?", ini), destination);
  EXPECT_EQ(host::ProfileGetString("configuration", "taux_compression", "?", ini), "6");
  EXPECT_EQ(host::ProfileGetString("configuration", "Install", "?", ini), "0");
  // The method is not kept in the file.
  EXPECT_EQ(host::ProfileGetString("configuration", "method_choice", "none", ini), "none");
}

TEST_F(SetupRules, OkRefusesAKeyLongerThanTheCipherHoldsAndChangesNothing) {
  // Cut to 29, this key would be the same as a different one with the same start.
  const std::string destination = dir_.File("OUT");
  EXPECT_FALSE(shell::AcceptSetup(settings, "0123456789abcdefghijklmnopqrst", destination));
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana error");
  EXPECT_NE(scripted::Current().boxes[0].text.find("29 characters"), std::string::npos);
  EXPECT_EQ(settings.key_text, common::kDefaultKey);
  // The refusal comes before anything is touched: no folder is created and no configuration file
  // is written.
  EXPECT_FALSE(files::Exists(destination));
  EXPECT_FALSE(files::Exists(common::IniPath()));
}

TEST_F(SetupRules, AnEmptyKeyKeepsThePreviousOne) {
  // The call's result is not checked here; an empty entry leaves key_text at the pinned value
  // instead of clearing it.
  shell::AcceptSetup(settings, "", dir_.File("D"));
  EXPECT_EQ(settings.key_text, "Sw Vhf");
}

}  // namespace

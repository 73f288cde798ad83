/*
 * Pins the registry rows written for the file associations, in their order, and the message box
 * shown for each registry step that fails.
 */
#include <gtest/gtest.h>

#include "scripted_host.h"
#include "shell/registration.h"

namespace {

TEST(RegistrationRows, WritesTheTwentyKeysInOrder) {
  const auto rows = shell::RegistrationRows("C:\\BRIVANA\\BRIVANA.EXE", "C:\\Windows\\system32");
  // Each command row is the executable followed by " %1"; the open-as row also ends in a blank.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"brivanaexplorer", "archive file"},
      {"Brivana", "Compressed file"},
      {".bvz", "Brivana"},
      {".gz", "Brivana"},
      {".tgz", "Brivanaexplorer"},
      {".z", "Brivana"},
      {".taz", "Brivanaexplorer"},
      {".tar", "Brivanaexplorer"},
      {".zip", "Brivanaexplorer"},
      {".spt", "Brivana"},
      {".arj", "Brivanaexplorer"},
      {"Brivana\\shell\\open\\command", "C:\\BRIVANA\\BRIVANA.EXE %1"},
      {"brivanaexplorer\\shell\\open\\command", "C:\\BRIVANA\\BRIVANA.EXE %1"},
      {"Directory\\shell\\Brivana\\command", "C:\\BRIVANA\\BRIVANA.EXE %1"},
      {"Directory\\shell\\Brivana", "Brivana Directory"},
      {"*\\shell\\openas\\command",
       "C:\\Windows\\system32\\rundll32.exe shell32.dll,OpenAs_RunDLL %1 "},
      {"*\\shell\\Brivana\\command", "C:\\BRIVANA\\BRIVANA.EXE %1"},
      {"*\\shell\\Brivana", "Brivana file"},
      {"Brivanaexplorer\\DefaultIcon", "C:\\Windows\\system32\\shell32.dll,3"},
      {"Brivana\\DefaultIcon", "C:\\BRIVANA\\BRIVANA.EXE,0"},
  };
  // Order counts as well as content: each row is compared at its index, and a failure names the
  // row counted from 1.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].key, expected[i].first) << "row " << i + 1;
    EXPECT_EQ(rows[i].text, expected[i].second) << "row " << i + 1;
  }
}

TEST(RegistrationRows, SystemPathsFollowTheRunningSystem) {
  // This system folder ends in a separator, yet the rows below still hold only one, so the
  // separator is added only when it is missing.
  const auto rows = shell::RegistrationRows("D:\\b.exe", "E:\\WINNT\\System32\\");
  EXPECT_EQ(rows[15].text, "E:\\WINNT\\System32\\rundll32.exe shell32.dll,OpenAs_RunDLL %1 ");
  EXPECT_EQ(rows[18].text, "E:\\WINNT\\System32\\shell32.dll,3");
}

TEST(ReportRegistryFailure, EachStepHasItsOwnBox) {
  struct Case {
    shell::RegistryStep step;
    const char* text;
  };
  for (const Case& c : {Case{shell::RegistryStep::kCreate, "could not create registry key"},
                        Case{shell::RegistryStep::kOpen, "couldnot open the key"},
                        Case{shell::RegistryStep::kSet, "could not set the registry value key"}}) {
    // The host is reset before each case so the box count covers that step alone; every step's box
    // has no owner, the same caption and an OK style.
    scripted::Reset();
    shell::ReportRegistryFailure(c.step);
    const auto& boxes = scripted::Current().boxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, host::Owner::kNone);
    EXPECT_EQ(boxes[0].caption, "test");
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].style, host::kBoxOk);
  }
}

}  // namespace

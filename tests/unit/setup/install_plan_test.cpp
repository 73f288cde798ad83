/*
 * Checks the installer's planning helpers: where the product goes for a given Windows folder, what
 * a command line keeps after the program name, and which files are copied first and last.
 */
#include <gtest/gtest.h>

#include "setup/install_plan.h"

namespace {

TEST(InstallPlan, TargetIsTheWindowsDrivesRootAndBrivana) {
  EXPECT_EQ(setup::TargetDirectory("D:\\WIN95"), "D:\\Brivana");
  EXPECT_EQ(setup::TargetDirectory("C:\\WINDOWS"), "C:\\Brivana");
  EXPECT_EQ(setup::TargetDirectory("C:"), "C:Brivana");  // a bounded copy of what is there
}

TEST(InstallPlan, CommandLineLosesTheProgramNameAndTheBlanksAfterIt) {
  struct Case {
    const char* line;
    const char* rest;
  };
  const Case cases[] = {
      {"setup.exe", ""},
      {"setup.exe   /x y", "/x y"},
      {"setup.exe\t\r\n\v\farg", "arg"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(setup::SkipProgramName(c.line), c.rest) << c.line;
}

TEST(InstallPlan, ProgramAndInstallerAreCopiedFirstAndLast) {
  EXPECT_STREQ(setup::kProductFiles.front(), "brivana.exe");
  EXPECT_STREQ(setup::kProductFiles.back(), "setup.exe");
}

}  // namespace

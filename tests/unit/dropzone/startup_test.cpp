/*
 * Checks how the program decides its role at start, from whether an instance already runs and from
 * its command line, which is taken whole as a single path.
 */
#include <gtest/gtest.h>

#include "shell/startup.h"
#include "test_files.h"

namespace {

using shell::Role;

TEST(CommandLinePath, TakesTheWholeLineAsOnePath) {
  struct Case {
    const char* line;
    const char* path;
  };
  // Quotes and blanks around the line are stripped while blanks inside it stay; a lone quote is
  // kept as it is.
  for (const Case& c : {Case{"C:\\my files\\report.doc", "C:\\my files\\report.doc"},
                        Case{"\"C:\\my files\\report.doc\"", "C:\\my files\\report.doc"},
                        Case{"  C:\\a.txt  ", "C:\\a.txt"},
                        Case{"", ""},
                        Case{"\"", "\""},
                        Case{"/TARFileName0025/", "/TARFileName0025/"}}) {
    EXPECT_EQ(shell::CommandLinePath(c.line), c.path) << c.line;
  }
}

TEST(DecideRole, FollowsTheRunningInstanceAndTheArgument) {
  testing_support::TempDir dir;
  const std::string text = dir.File("notes.txt");
  const std::string zip_named_txt = dir.File("disguised.txt");
  const std::string arj_named_dat = dir.File("disguised.dat");
  testing_support::WriteFile(text, "plain text\n");
  testing_support::WriteFile(zip_named_txt, std::string("PK\x03\x04rest", 8));
  testing_support::WriteFile(arj_named_dat, std::string("\x60\xEA rest", 6));

  struct Case {
    bool running;
    std::string path;
    Role role;
  };
  // With no running instance every argument gives the drop zone. With one running, an empty line
  // gives kAlreadyRunning, archives go to the explorer and anything else is forwarded. An archive
  // is known by its content or by a last extension of .tgz, .tar, .zip or .arj in any case, even
  // when the file does not exist, so .taz and .zip.gz are forwarded.
  const Case cases[] = {
      {false, "", Role::kDropZone},
      {false, text, Role::kDropZone},
      {false, dir.File("a.zip"), Role::kDropZone},
      {true, "", Role::kAlreadyRunning},
      {true, text, Role::kForwarder},
      {true, dir.File("missing.gz"), Role::kForwarder},
      {true, "/TARFileName0025/", Role::kExplorer},
      {true, zip_named_txt, Role::kExplorer},
      {true, arj_named_dat, Role::kExplorer},
      {true, dir.File("missing.TGZ"), Role::kExplorer},
      {true, dir.File("missing.tar"), Role::kExplorer},
      {true, dir.File("missing.Zip"), Role::kExplorer},
      {true, dir.File("missing.arj"), Role::kExplorer},
      {true, dir.File("missing.taz"), Role::kForwarder},
      {true, dir.File("missing.zip.gz"), Role::kForwarder},
  };
  for (const Case& c : cases) {
    // The case is const, so a copy is passed; the argument can be changed by the check, as
    // IsArchiveCommandLine shows below.
    std::string path = c.path;
    EXPECT_EQ(shell::DecideRole(c.running, path), c.role) << c.path;
  }
}

TEST(IsArchiveCommandLine, LowerCasesTheExtensionInPlace) {
  std::string path = "C:\\Data\\Backup.TAR";
  EXPECT_TRUE(shell::IsArchiveCommandLine(path));
  EXPECT_EQ(path, "C:\\Data\\Backup.tar");
}

}  // namespace

/*
 * Checks that the TAR engine reads the explorer's archive switches from CommandState on each call,
 * not once at open. A file added with save_directory_info on keeps its folder path, one added with
 * it off keeps its bare name, and extracting with extract_keep_directories off puts the nested
 * member straight into the destination.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive_events.h"
#include "explorer/command_state.h"
#include "explorer/engines.h"
#include "explorer/model.h"
#include "explorer/open_archive.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using testing_support::TempDir;

// Turns backslashes into slashes so Windows paths use one separator, as the /d/x.txt check
// expects.
std::string Slashed(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Path of name inside the given subfolder of dir.
std::string In(const TempDir& dir, const std::string& folder, const std::string& name) {
  return dir.File(folder) + host::PathSeparator() + name;
}

// The toolbar's switches live in the explorer; each engine call must see their current state.
TEST(ExplorerEngineSettings, TheSwitchesReachTheTarEngineOnEveryCall) {
  scripted::Reset();
  explorer::CommandState commands_;
  TempDir dir;
  std::filesystem::create_directories(dir.File("d"));
  testing_support::WriteFile(In(dir, "d", "x.txt"), "x\n");
  testing_support::WriteFile(In(dir, "d", "y.txt"), "y\n");
  const std::string archive = dir.File("a.tar");
  explorer::CreateArchive(archive);
  explorer::Model m;
  ASSERT_TRUE(explorer::OpenArchive(commands_, m, archive));
  explorer::ListArchive(m);

  // The switch flips between the two adds, so each add must read it afresh.
  commands_.archive_settings.save_directory_info = true;
  explorer::AddToArchive(m, commands_, {Slashed(dir.File("d/x.txt"))});
  commands_.archive_settings.save_directory_info = false;
  explorer::AddToArchive(m, commands_, {Slashed(dir.File("d/y.txt"))});
  ASSERT_EQ(m.entries.size(), 2u);
  const std::string first = m.entries[0].name;
  EXPECT_NE(first.find("/d/x.txt"), std::string::npos) << first;
  EXPECT_EQ(m.entries[1].name, "y.txt");
  EXPECT_EQ(m.totals.entries, 2u);  // the status bar's archive totals follow the adds
  // 4 bytes: x.txt and y.txt hold two bytes each, a letter and a newline.
  EXPECT_EQ(m.totals.size, 4u);

  // Extraction without directories puts the nested member straight into the directory.
  const std::string out = dir.File("out");
  std::filesystem::create_directories(out);
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(out);
  commands_.archive_settings.extract_keep_directories = false;
  explorer::ExtractEntry(m, first, explorer::ExtractOptionsInto(commands_, ""));
  std::filesystem::current_path(before);
  EXPECT_EQ(testing_support::ReadFile(In(dir, "out", "x.txt")), "x\n");
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

}  // namespace

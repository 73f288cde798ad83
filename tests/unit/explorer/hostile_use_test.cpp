// Members with hostile names taken out of the explorer for use (view, launch, open with, copy
// to the clipboard and drag out all extract through the same step): each lands in the
// temporary directory under its last component or not at all, nothing appears anywhere
// else, and closing the explorer leaves the temporary directory empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "explorer/archive_settings.h"
#include "explorer/commands.h"
#include "explorer/model.h"
#include "explorer_fixture.h"
#include "folder_tree.h"
#include "hostile_names.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "stored_archives.h"
#include "test_files.h"

namespace {

using explorer::Model;

struct ArchiveKind {
  const char* file_name;
  std::function<std::string(const std::vector<hostile::StoredMember>&)> build;
};

class HostileUse : public explorer_test::ExplorerTest {
 protected:
  // Extracts every file item reachable in the view, folder by folder, and returns the paths
  // the explorer handed on.
  std::vector<std::string> ExtractEveryItem(Model& m, int depth = 0) {
    std::vector<std::string> paths;
    for (int i = 0; i < explorer::ItemCount(m); ++i) {
      if (!explorer::IsFileItem(m, i)) continue;
      m.selection = i;
      const std::string path = explorer::ExtractForUse(commands_, m);
      if (!path.empty()) paths.push_back(path);
    }
    if (depth == 8) return paths;
    const std::vector<std::string> folders = m.directories;
    const std::string here = m.prefix;
    for (const std::string& folder : folders) {
      if (folder == "..") continue;
      explorer::EnterDirectory(m, folder);
      if (m.prefix != here) {
        const auto inner = ExtractEveryItem(m, depth + 1);
        paths.insert(paths.end(), inner.begin(), inner.end());
        explorer::GoUp(m);
      }
    }
    return paths;
  }
};

TEST_F(HostileUse, EveryMemberLandsInTheWorkFolderOrNowhere) {
  const ArchiveKind kinds[] = {
      {"hostile.tar",
       [](const std::vector<hostile::StoredMember>& members) {
         std::vector<hostile::TarMember> tar;
         for (const auto& member : members) tar.push_back({member.name, member.data, ""});
         return hostile::StoredTar(tar);
       }},
      {"hostile.zip", [](const auto& members) { return hostile::StoredZip(members); }},
      {"hostile.arj", [](const auto& members) { return hostile::StoredArj(members); }},
  };
  std::vector<hostile::StoredMember> members;
  for (const auto& h : hostile::HostileNames()) members.push_back({h.name, "payload"});

  for (const ArchiveKind& kind : kinds) {
    SCOPED_TRACE(kind.file_name);
    scripted::Reset();
    scripted::Current().replace_answers.assign(members.size(), host::ReplaceAnswer::kYes);
    commands_.archive_settings.extract_keep_directories = true;
    testing_support::WriteFile(Path(kind.file_name), kind.build(members));
    Model m;
    ASSERT_TRUE(Open(m, Path(kind.file_name)));

    const std::vector<std::string> paths = ExtractEveryItem(m);
    // The absolute names at least are offered, under their last component.
    EXPECT_NE(std::find(paths.begin(), paths.end(), Work("brivana-hostile-victim")), paths.end());
    for (const std::string& path : paths) {
      EXPECT_EQ(path.rfind(Work(""), 0), 0u) << path;
      const std::string name = path.substr(Work("").size());
      EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << path;
      EXPECT_NE(name, "..");
      EXPECT_EQ(testing_support::ReadFile(path), "payload") << path;
    }
    for (const std::string& name : WorkNames())
      EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << name;
    EXPECT_EQ(testing_support::ListTree(dir_.path()),
              std::vector<std::string>{kind.file_name});
    EXPECT_FALSE(files::Exists(hostile::AbsoluteVictim()));

    explorer::CloseExplorer(commands_);
    EXPECT_EQ(TempNames(), std::vector<std::string>{});
    files::Remove(Path(kind.file_name));
  }
}

}  // namespace

/*
 * Checks the menus the explorer builds from a model. These are the popup item states that follow
 * the selection, the clipboard argument and the icon size, and the context menu's ids and texts
 * for a file in a subdirectory and for a directory at the root. It also covers the empty menu of a
 * model with no format and the buttons kept for TAR. TarWith builds each model through AddTarEntry
 * and RebuildView, so item 0 is selected and directories come before files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explorer/menus.h"
#include "explorer/model.h"
#include "explorer_fixture.h"

namespace {

using explorer::MenuItem;
using explorer::Model;

// The archive path is fixed so the context menu's caption item can be compared as text.
// RebuildView turns the entries into the items that PopupStates and ContextMenuItems read.
Model TarWith(const std::vector<std::string>& names) {
  Model m;
  m.kind = explorer::kKindTar;
  m.archive_path = "/tmp/a.tar";
  m.format = &archives::FormatOf(archives::FormatId::kTar);
  for (const auto& n : names) explorer_test::AddTarEntry(m, n);
  explorer::RebuildView(m);
  return m;
}

std::vector<int> Ids(const std::vector<MenuItem>& items) {
  std::vector<int> ids;
  for (const auto& i : items) ids.push_back(i.id);
  return ids;
}

// Selection starts at 0, the directory dir, for which every Edit item is disabled. With the file
// selected and the last argument true all are enabled; with it false, the final item, Paste, is
// off. A third argument of 1 checks the second Configuration item, small icons, and not the first.
TEST(ExplorerMenus, PopupStatesFollowTheSelection) {
  Model m = TarWith({"dir/x", "file.txt"});  // item 0 dir, item 1 file
  auto edit = explorer::PopupStates(m, explorer::kPopupEdit, 0, false);
  for (const auto& s : edit) EXPECT_FALSE(s.enabled) << s.id;  // a directory is selected
  m.selection = 1;
  edit = explorer::PopupStates(m, explorer::kPopupEdit, 0, true);
  for (const auto& s : edit) EXPECT_TRUE(s.enabled) << s.id;
  auto paste_off = explorer::PopupStates(m, explorer::kPopupEdit, 0, false);
  EXPECT_FALSE(paste_off.back().enabled);
  EXPECT_EQ(paste_off.back().id, explorer::kCmdPaste);
  auto configuration = explorer::PopupStates(m, explorer::kPopupConfiguration, 1, false);
  ASSERT_EQ(configuration.size(), 2u);
  EXPECT_FALSE(configuration[0].checked);  // big icons
  EXPECT_TRUE(configuration[1].checked);   // small icons
}

TEST(ExplorerMenus, ContextMenuForAFileInASubdirectory) {
  Model m = TarWith({"docs/readme", "docs/sub/x"});
  explorer::EnterDirectory(m, "docs");  // items: "..", "sub", readme
  m.selection = 2;
  const auto items = explorer::ContextMenuItems(m, "/usr/bin/less", true);
  using namespace explorer;
  // Inside a subdirectory the menu opens with Root and Up. Then come two captions naming the kind
  // and the archive, one naming the selected member's full path, the extract and use commands,
  // Delete and the clipboard commands, with groups set off by separators.
  EXPECT_EQ(Ids(items), std::vector<int>({kCmdRoot, kCmdUp, kSeparator, kCmdCaption, kCmdCaption,
                                          kSeparator, kCmdCaption, kSeparator,
                                          kCmdExtractSelected, kCmdOpenWith, kCmdView, kSeparator,
                                          kCmdDelete, kSeparator, kCmdCopy, kCmdCut, kCmdPaste}));
  EXPECT_EQ(items[3].text, "from TAR archive :");
  EXPECT_EQ(items[4].text, "/tmp/a.tar");
  EXPECT_EQ(items[6].text, "docs/readme");
  EXPECT_EQ(items[10].text, "&view with :/usr/bin/less");  // no extension: no "open with"
}

TEST(ExplorerMenus, ContextMenuForADirectoryAtTheRoot) {
  Model m = TarWith({"docs/readme"});
  const auto items = explorer::ContextMenuItems(m, "", false);
  using namespace explorer;
  // At the root there is no Root or Up, and a selected directory offers only the command to enter
  // it.
  EXPECT_EQ(Ids(items), std::vector<int>({kCmdCaption, kCmdCaption, kSeparator, kCmdCaption,
                                          kSeparator, kCmdEnterDirectory, kSeparator}));
  EXPECT_EQ(items[3].text, "docs");
  EXPECT_EQ(items[5].text, "explore this &directory");
}

// With no format to name the kind, the menu is empty altogether, not merely short of its kind
// caption.
TEST(ExplorerMenus, SelfExtractorHasNoKindCaption) {
  Model m = TarWith({});
  m.kind = explorer::kKindExe;
  m.format = nullptr;  // resolved only by the listing
  EXPECT_TRUE(explorer::ContextMenuItems(m, "", false).empty());
}

}  // namespace

namespace {

// The TAR-only buttons are compress and save-to-drive, and of the five kinds tried only TAR shows
// them.
TEST(ExplorerMenus, TarOnlyButtonsShowForTarAlone) {
  using namespace explorer;
  EXPECT_EQ(std::vector<int>(std::begin(kTarOnlyButtons), std::end(kTarOnlyButtons)),
            std::vector<int>({kCmdCompressTar, kCmdSaveDrive}));
  struct Case {
    int kind;
    bool shown;
  };
  for (const Case& c : {Case{kKindTar, true}, Case{kKindZip, false}, Case{kKindArj, false},
                        Case{kKindExe, false}, Case{kKindNone, false}}) {
    EXPECT_EQ(ShowsTarOnlyButtons(c.kind), c.shown) << c.kind;
  }
}

}  // namespace

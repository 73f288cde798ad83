// The explorer's menus as data: the command ids, the enable and check states of the menu
// bar's pop-ups, and the items of the context menu.
#pragma once

#include <string>
#include <vector>

#include "explorer/model.h"

namespace explorer {

enum Command : int {
  kCmdQuit = 1009,
  kCmdLaunch = 2620,
  kCmdExtractSelected = 2621,
  kCmdExtractAll = 2622,
  kCmdExtractDirectory = 2623,
  kCmdRoot = 2624,
  kCmdBigIcons = 2625,
  kCmdSmallIcons = 2626,
  kCmdSplit = 2627,
  kCmdCompressTar = 2628,
  kCmdHelp = 2629,
  kCmdOpen = 2631,
  kCmdDestination = 2632,
  kCmdView = 2633,
  kCmdSaveDrive = 2634,
  kCmdExploreDestination = 2635,
  kCmdSetup = 2636,
  kCmdAbout = 2640,
  kCmdEnterDirectory = 2641,
  kCmdDelete = 2642,
  kCmdOpenWith = 2643,
  kCmdUp = 2644,
  kCmdCopy = 2645,
  kCmdPaste = 2646,
  kCmdCut = 2647,
  kCmdSaveDirectories = 2650,
  kCmdSameDirectory = 2651,
  kCmdCaption = 65535,  // context-menu captions that do nothing
};

inline constexpr int kSeparator = 0;

struct MenuItem {
  int id;            // kSeparator for a separator line, kCmdCaption for a caption
  std::string text;
};

// The pop-ups of the menu bar, by position.
enum MenuPopup : int { kPopupFile = 0, kPopupEdit = 1, kPopupView = 2, kPopupExtract = 3,
                       kPopupConfiguration = 4, kPopupHelp = 5 };

struct MenuState {
  int id;
  bool enabled;
  bool checked;
};

// The states set when a pop-up opens.
std::vector<MenuState> PopupStates(const Model& m, int popup, int view_mode,
                                   bool clipboard_has_files);

// The toolbar buttons that only a TAR archive uses (compress it, keep the drive in added
// names), and whether the toolbar shows them for an archive of this kind.
inline constexpr int kTarOnlyButtons[] = {kCmdCompressTar, kCmdSaveDrive};
bool ShowsTarOnlyButtons(int kind);

// The context menu for the current selection. `viewer` is the configured viewer program.
std::vector<MenuItem> ContextMenuItems(const Model& m, const std::string& viewer,
                                       bool clipboard_has_files);

// The program the shell associates with an extension, found through an empty probe file in
// the temporary directory; empty when there is none or it offers no icon.
std::string AssociatedProgramFor(const std::string& extension);

}  // namespace explorer

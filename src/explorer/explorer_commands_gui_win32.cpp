// The explorer window's commands: the menu, the toolbar, the context menu and dropped files,
// each forwarded to the explorer core and followed by a repaint.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <array>

#include "explorer/commands.h"
#include "explorer/explorer_gui_win32.h"
#include "explorer/menus.h"
#include "explorer/model.h"
#include "platform/host.h"
#include "shell/directory_browser.h"
#include "shell/gui_win32.h"

namespace gui {
namespace {

using namespace explorer;

// Title of the folder browser opened by the destination command.
constexpr const char* kDestinationTitle = "Brivana_TAR : destination Drive/Directory";

// Every engine call runs with the wait cursor and the window disabled.
struct Work {
  // The cursor in place before the wait cursor, restored by EndWork.
  HCURSOR previous;
};

Work BeginWork() {
  // The window is disabled first, so no input reaches it while an engine call runs.
  EnableWindow(explorer_window.window, FALSE);
  return Work{SetCursor(LoadCursorA(nullptr, IDC_WAIT))};
}

void EndWork(const Work& work) {
  EnableWindow(explorer_window.window, TRUE);
  SetCursor(work.previous);
}

// Decides whether paste is offered in the menus: only a dropped-file list on the clipboard counts.
bool ClipboardHasFiles() { return IsClipboardFormatAvailable(CF_HDROP) != 0; }

// The extract commands take the destination as the button shows it.
void ReadDestinationButton() {
  explorer_window.commands.destination = Utf8WindowText(explorer_window.destination_button);
}

// Keeps the command state, the button's text and status part 0 in step.
void ShowDestination(const std::string& directory) {
  explorer_window.commands.destination = directory;
  SetUtf8WindowText(explorer_window.destination_button, directory);
  SetExplorerStatus(0, ExtractionStatus(explorer_window.commands, explorer_window.model));
}

void ChooseDestination(HWND window) {
  ReadDestinationButton();
  const std::string chosen =
      BrowseForDirectory(window, explorer_window.commands.destination, kDestinationTitle);
  // An empty result means the browser was cancelled; the destination stays as it was.
  if (chosen.empty()) return;
  // The chosen folder becomes the process's current directory. If changing into it fails, the
  // destination is left unchanged.
  if (!SetCurrentDirectoryA(chosen.c_str())) return;
  std::array<char, MAX_PATH> full{};
  GetCurrentDirectoryA(static_cast<DWORD>(full.size()), full.data());
  // The full path read back from the current directory is what gets shown, not the browser's text.
  ShowDestination(full.data());
}

void ExploreDestination() {
  ReadDestinationButton();
  const std::string folder = ExtractionFolder(explorer_window.commands, explorer_window.model);
  // The folder is created first so that explore has something to open; an existing folder makes
  // the call fail harmlessly.
  CreateDirectoryA(folder.c_str(), nullptr);
  host::RunShellVerb("explore", folder);
}

void SetViewMode(int mode) {
  ExplorerWindow& w = explorer_window;
  // An unchanged mode returns early, so the selection reset in RelayoutExplorer only happens on a
  // real change.
  if (w.mode == mode) return;
  w.mode = mode;
  if (mode == kSmallIcons) {
    CreateHeaderStrip();
  } else {
    DestroyHeaderStrip();
  }
  RelayoutExplorer();
  SetViewModeChecks();
}

void OpenCommandOrQuit(HWND window) {
  // A failed open ends the explorer window.
  if (!OpenCommand(explorer_window.commands, explorer_window.model)) DestroyWindow(window);
}

bool ToolbarChecked(int command) {
  return SendMessageA(explorer_window.toolbar, TB_ISBUTTONCHECKED, command, 0) != 0;
}

// Runs an engine command of the core inside the work bracket.
template <typename Operation>
void RunWork(Operation operation) {
  const Work work = BeginWork();
  operation();
  EndWork(work);
}

}  // namespace

// Commands that break end with ShowModel; commands that return skip it, because they change
// nothing the view shows or they open their own window. IsWindow guards against commands whose
// open step destroyed the window.
void RunExplorerCommand(HWND window, int command) {
  Model& m = explorer_window.model;
  const Geometry& g = explorer_window.geometry;
  CommandState& commands = explorer_window.commands;
  ArchiveSettings& settings = commands.archive_settings;
  switch (command) {
    case kCmdOpen: OpenCommandOrQuit(window); break;
    case kCmdDestination: ChooseDestination(window); break;
    case kCmdCompressTar:
      // Compressing only applies to a TAR archive; afterwards the open command runs again, and a
      // failed open closes the window.
      if (m.kind != kKindTar) return;
      RunWork([&] { CompressTarArchive(commands, m); });
      OpenCommandOrQuit(window);
      break;
    case kCmdCopy: RunWork([&] { CopySelected(commands, m); }); break;
    case kCmdCut: RunWork([&] { CutSelected(commands, m, g); }); break;
    case kCmdPaste: RunWork([&] { PasteFiles(commands, m); }); break;
    case kCmdDelete: RunWork([&] { DeleteSelected(m, g); }); break;
    case kCmdView: RunWork([&] { ViewWithViewer(commands, m); }); break;
    case kCmdLaunch: RunWork([&] { Launch(commands, m); }); break;
    case kCmdOpenWith: RunWork([&] { OpenWith(commands, m); }); break;
    case kCmdExtractAll:
      // Each extract first reads the destination from the button, so the text it shows is the one
      // used.
      ReadDestinationButton();
      RunWork([&] { ExtractAll(commands, m); });
      break;
    case kCmdExtractSelected:
      ReadDestinationButton();
      RunWork([&] { ExtractSelected(commands, m); });
      break;
    case kCmdExtractDirectory:
      ReadDestinationButton();
      RunWork([&] { ExtractCurrentDirectory(commands, m); });
      break;
    case kCmdBigIcons: SetViewMode(kBigIcons); break;
    case kCmdSmallIcons: SetViewMode(kSmallIcons); break;
    case kCmdRoot: GoToRoot(m); break;
    case kCmdUp: GoUp(m); break;
    case kCmdEnterDirectory:
      // Directories come first among the items, so an index below DirectoryCount selects a
      // directory.
      if (m.selection < DirectoryCount(m)) EnterDirectory(m, ItemText(m, m.selection));
      break;
    case kCmdSplit: OpenSplitDialog(window); return;
    case kCmdSetup: OpenSetupDialog(window); return;
    case kCmdHelp: ShowExplorerHelp(window); return;
    case kCmdAbout: OpenAboutDialog(window); return;
    // Save-drive and keep-directories flip the stored flag, while save-directories copies the
    // toolbar button's checked state.
    case kCmdSaveDrive: settings.save_drive_info = !settings.save_drive_info; return;
    case kCmdSaveDirectories: settings.save_directory_info = ToolbarChecked(command); return;
    case kCmdSameDirectory:
      settings.extract_keep_directories = !settings.extract_keep_directories;
      return;
    case kCmdExploreDestination: ExploreDestination(); return;
    case kCmdQuit: DestroyWindow(window); return;
    default: return;
  }
  if (IsWindow(window)) ShowModel();
}

// Every item of the popup at `position` is enabled or grayed; check marks are set only in the
// configuration popup.
void SetExplorerMenuStates(HMENU popup, int position) {
  for (const MenuState& state :
       PopupStates(explorer_window.model, position, explorer_window.mode, ClipboardHasFiles())) {
    EnableMenuItem(popup, static_cast<UINT>(state.id),
                   MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
    if (position == kPopupConfiguration) {
      CheckMenuItem(popup, static_cast<UINT>(state.id),
                    MF_BYCOMMAND | (state.checked ? MF_CHECKED : MF_UNCHECKED));
    }
  }
}

// TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of posting it, with 0 when the
// menu is dismissed. The caption item is not a command.
void ShowContextMenu(HWND window, int x, int y) {
  HMENU menu = CreatePopupMenu();
  for (const MenuItem& item : ContextMenuItems(
           explorer_window.model, explorer_window.commands.settings.viewver, ClipboardHasFiles())) {
    if (item.id == kSeparator) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(item.id), item.text.c_str());
    }
  }
  POINT at{x, y};
  ClientToScreen(window, &at);
  const int chosen = static_cast<int>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr));
  DestroyMenu(menu);
  if (chosen != 0 && chosen != kCmdCaption) RunExplorerCommand(window, chosen);
}

void AddDroppedPaths(HDROP drop) {
  // An index of 0xFFFFFFFF asks DragQueryFile for the number of dropped files.
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  std::vector<std::string> names;
  for (UINT i = 0; i < count; ++i) {
    std::array<char, MAX_PATH> name{};
    // Names that cannot be read are skipped.
    if (DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size())) > 0)
      names.emplace_back(name.data());
  }
  // The drop handle is released once the names are copied, before the engine runs.
  DragFinish(drop);
  RunWork([&] { AddDroppedFiles(explorer_window.commands, explorer_window.model, names); });
  ShowModel();
}

}  // namespace gui

// The explorer window's children: toolbar, status bar, scroll bar, destination button, header
// strip and the hidden lists; and the relayout that measures the item area for the core.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>

#include "explorer/commands.h"
#include "explorer/explorer_gui_win32.h"
#include "explorer/menus.h"
#include "explorer/model.h"
#include "explorer/view.h"
#include "explorer/window_layout.h"
#include "resources/resource_ids.h"
#include "shell/gui_win32.h"

namespace gui {
namespace {

using namespace explorer;

// The toolbar bitmap is cut into 17 images of 18 by 17 pixels; the buttons below use image indices
// 0 to 16.
constexpr int kToolbarImages = 17;
constexpr int kImageWidth = 18;
constexpr int kImageHeight = 17;
constexpr BYTE kEnabled = TBSTATE_ENABLED;
// Only the save-directories button starts in this state, so it shows checked when the toolbar
// first appears.
constexpr BYTE kEnabledChecked = TBSTATE_ENABLED | TBSTATE_CHECKED;
constexpr const char* kStatusBarText = "Status Bar";
// The parts are at least as wide as these samples, and as wide as the archive's texts.
constexpr const char* kRightPartSample = "in dir :___ Files ________ Kb ___";  // 33
constexpr const char* kMiddlePartSample = "total : ___ Files ________ Kb _____";  // 35
// Written into parts 0, 1 and 2 by LayOutExplorerStatusParts until real status texts replace them.
constexpr const char* kDestinationPlaceholder = "extract to:";
constexpr const char* kTotalPlaceholder = "total : ___ Files ________ Kb ";
constexpr const char* kDirectoryPlaceholder = "in dir :___ Files ________ Kb ";
// Height of the small-icon column header strip, placed directly under the toolbar.
constexpr int kHeaderHeight = 16;
constexpr int kAreaGap = 3;
// In small icons the item area starts 3 + 13 = 16 pixels below the toolbar, the header's height,
// so with a 28-pixel toolbar the scroll bar starts at 44, at the strip's bottom edge, and in big
// icons at 31.
constexpr int kSmallExtraGap = 13;

// A button with no padding, data or string; its state defaults to enabled.
constexpr TBBUTTON Button(int image, int command, BYTE style, BYTE state = kEnabled) {
  return TBBUTTON{image, command, state, style, {}, 0, 0};
}
constexpr TBBUTTON Separator() { return TBBUTTON{0, 0, kEnabled, TBSTYLE_SEP, {}, 0, 0}; }

// 17 buttons and 4 separators. The order is not the image order: the TAR compress button uses
// image 11 and split uses 10. Big and small icons form one check group, so checking one unchecks
// the other. The three save and keep toggles are independent checks.
std::array<TBBUTTON, 21> toolbar_buttons = {{
    Button(0, kCmdOpen, TBSTYLE_BUTTON), Button(1, kCmdDestination, TBSTYLE_BUTTON), Separator(),
    Button(2, kCmdView, TBSTYLE_BUTTON), Button(3, kCmdLaunch, TBSTYLE_BUTTON),
    Button(4, kCmdExtractSelected, TBSTYLE_BUTTON), Button(5, kCmdExtractAll, TBSTYLE_BUTTON),
    Button(6, kCmdExtractDirectory, TBSTYLE_BUTTON), Separator(),
    Button(7, kCmdRoot, TBSTYLE_BUTTON), Button(8, kCmdBigIcons, TBSTYLE_CHECKGROUP),
    Button(9, kCmdSmallIcons, TBSTYLE_CHECKGROUP), Separator(),
    Button(11, kCmdCompressTar, TBSTYLE_BUTTON), Button(10, kCmdSplit, TBSTYLE_BUTTON),
    Button(12, kCmdSaveDrive, TBSTYLE_CHECK),
    Button(13, kCmdSaveDirectories, TBSTYLE_CHECK, kEnabledChecked),
    Button(14, kCmdSameDirectory, TBSTYLE_CHECK), Separator(),
    Button(15, kCmdHelp, TBSTYLE_BUTTON), Button(16, kCmdAbout, TBSTYLE_BUTTON),
}};

// Outer height including borders, because it is taken from the window rectangle.
int WindowHeight(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.bottom - r.top;
}

// Children start at zero size and are placed by later layout calls. The id travels in the menu
// parameter, as child windows require.
HWND CreateChild(HWND parent, const char* cls, const char* text, DWORD style, int id) {
  return CreateWindowExA(0, cls, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), windows.hInst,
                         nullptr);
}

void FillList(HWND list, const std::vector<std::string>& lines) {
  // Empties the list first, so it always mirrors `lines` exactly.
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : lines)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(line).c_str()));
}

// The width of a text as the status bar draws it, in its own font.
int StatusTextWidth(const std::string& text) {
  return TextWidth(explorer_window.status_bar, text.c_str());
}

}  // namespace

// The toolbar and status bar are the only children whose creation is checked: a failure of either
// returns false. The destination button is a child of the toolbar, not of the main window.
bool CreateExplorerChildren(HWND window) {
  ExplorerWindow& w = explorer_window;
  w.toolbar = CreateToolbarEx(window, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS,
                              kExplorerToolbarId, kToolbarImages, windows.hInst,
                              IDB_EXPLORER_TOOLBAR, toolbar_buttons.data(),
                              static_cast<int>(toolbar_buttons.size()), kImageWidth, kImageHeight,
                              kImageWidth, kImageHeight, sizeof(TBBUTTON));
  if (w.toolbar == nullptr) return false;
  w.status_bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | WS_BORDER, kStatusBarText, window,
                                     kExplorerStatusId);
  if (w.status_bar == nullptr) return false;
  w.scroll_bar = CreateChild(window, "scrollbar", "", WS_VISIBLE | SBS_VERT, kExplorerScrollBarId);
  // Created without WS_VISIBLE, so both lists stay hidden and only hold the view's lines.
  w.file_list = CreateChild(window, "listbox", "", LBS_HASSTRINGS, kExplorerFileListId);
  // Unsorted: the lists keep the view's order, ".." first.
  w.directory_list = CreateChild(window, "listbox", "", LBS_HASSTRINGS, kExplorerDirectoryListId);
  // Drawn by us, so that a long destination shows its end.
  w.destination_button = CreateWindowExW(
      0, L"button", WideText(explorer_window.commands.destination).c_str(),
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 0, 0, w.toolbar,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDestinationButtonId)), windows.hInst, nullptr);
  SendMessageA(w.destination_button, WM_SETFONT,
               reinterpret_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), 0);
  // Runs last because it needs the status bar created above.
  LayOutExplorerStatusParts();
  return true;
}

void ShowTarOnlyButtons() {
  // TB_HIDEBUTTON takes TRUE to hide, so the TAR-only buttons disappear for every other kind.
  const bool shown = ShowsTarOnlyButtons(explorer_window.model.kind);
  for (int command : kTarOnlyButtons)
    SendMessageA(explorer_window.toolbar, TB_HIDEBUTTON, command, shown ? FALSE : TRUE);
  // Hiding buttons moves the ones after them, so the destination button inside the toolbar is
  // placed again.
  PlaceDestinationButton();
}

void CreateHeaderStrip() {
  // Calling it while the strip exists does nothing; DestroyHeaderStrip clears the handle so that a
  // later call creates a new strip.
  if (explorer_window.header != nullptr) return;
  // Owner-drawn, so that the strip's own painting never covers the column titles.
  explorer_window.header = CreateChild(explorer_window.window, "static", "",
                                       WS_VISIBLE | WS_BORDER | SS_OWNERDRAW, -1);
}

void DestroyHeaderStrip() {
  if (explorer_window.header == nullptr) return;
  DestroyWindow(explorer_window.header);
  explorer_window.header = nullptr;
}

void SizeExplorerStatusParts() {
  HWND window = explorer_window.window;
  RECT client{};
  GetClientRect(window, &client);
  // Each width is the larger of its sample and the current text: a total text wider than the
  // sample widens the middle part. The samples are measured in the main window's font, the texts
  // in the status bar's.
  const int total = std::max(TextWidth(window, kMiddlePartSample),
                             StatusTextWidth(TotalStatus(explorer_window.model)));
  const int directory = std::max(TextWidth(window, kRightPartSample),
                                 StatusTextWidth(LongestDirectoryStatus(explorer_window.model)));
  const StatusEdges edges = LayOutStatusParts(client.right, total, directory);
  // The last edge of -1 makes the right part reach the status bar's right end.
  int parts[3] = {edges.first, edges.second, -1};
  SendMessageA(explorer_window.status_bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
}

void LayOutExplorerStatusParts() {
  SizeExplorerStatusParts();
  // Overwrites whatever the parts showed with the placeholders.
  SetExplorerStatus(0, kDestinationPlaceholder);
  SetExplorerStatus(1, kTotalPlaceholder);
  SetExplorerStatus(2, kDirectoryPlaceholder);
}

void SetExplorerStatus(int part, const std::string& text) {
  SendMessageW(explorer_window.status_bar, SB_SETTEXTW, static_cast<WPARAM>(part),
               reinterpret_cast<LPARAM>(WideText(text).c_str()));
}

// Both the toolbar group and the menu are set on every call, so a mode change made from either one
// shows in both.
void SetViewModeChecks() {
  const bool small = explorer_window.mode == kSmallIcons;
  SendMessageA(explorer_window.toolbar, TB_CHECKBUTTON, kCmdBigIcons, !small);
  SendMessageA(explorer_window.toolbar, TB_CHECKBUTTON, kCmdSmallIcons, small);
  HMENU menu = GetMenu(explorer_window.window);
  CheckMenuItem(menu, kCmdBigIcons, MF_BYCOMMAND | (small ? MF_UNCHECKED : MF_CHECKED));
  CheckMenuItem(menu, kCmdSmallIcons, MF_BYCOMMAND | (small ? MF_CHECKED : MF_UNCHECKED));
}

void RelayoutExplorer() {
  ExplorerWindow& w = explorer_window;
  Model& m = explorer_window.model;
  // Scroll and selection go back to zero because the new geometry may hold a different number of
  // rows and columns.
  m.scroll_position = m.selection = m.selection_column = m.selection_row = 0;
  RECT client{};
  GetClientRect(w.window, &client);
  const int toolbar_height = WindowHeight(w.toolbar);
  const int status_height = WindowHeight(w.status_bar);
  const bool small = w.mode == kSmallIcons;
  // While minimized the client area has no size, so the previous geometry is kept instead of being
  // laid out into nothing.
  if (!IsIconic(w.window)) {
    w.geometry = Layout(w.metrics, w.mode, toolbar_height, client.right,
                        client.bottom - status_height - toolbar_height);
  }
  // The header only exists in small icons and spans the full client width under the toolbar.
  if (small && w.header != nullptr)
    MoveWindow(w.header, 0, toolbar_height, client.right, kHeaderHeight, TRUE);
  const int scroll_top = toolbar_height + kAreaGap + (small ? kSmallExtraGap : 0);
  // The scroll bar hugs the right edge and reaches down to the top of the status bar.
  MoveWindow(w.scroll_bar, client.right - kScrollBarWidth, scroll_top, kScrollBarWidth,
             client.bottom - status_height - scroll_top, TRUE);
  UpdateExplorerScrollBar();
  // Set after Layout, so these values override whatever Layout computed for the item area.
  w.geometry.area_top = scroll_top;
  // The scroll bar's width is always subtracted, even while the bar is hidden.
  w.geometry.area_width = client.right - kScrollBarWidth;
}

void UpdateExplorerScrollBar() {
  // The core decides the range, page and position from the model and geometry; the bar is hidden,
  // not disabled, when the core marks it not visible.
  const ScrollBarState state = ScrollBar(explorer_window.model, explorer_window.geometry);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = state.range_max;
  info.nPage = static_cast<UINT>(state.page);
  info.nPos = state.position;
  SetScrollInfo(explorer_window.scroll_bar, SB_CTL, &info, TRUE);
  ShowWindow(explorer_window.scroll_bar, state.visible ? SW_SHOW : SW_HIDE);
}

// Refreshes everything that depends on the model after a command; the erase flag repaints the
// whole client area.
void ShowModel() {
  ShowTarOnlyButtons();
  SizeExplorerStatusParts();
  FillList(explorer_window.directory_list, explorer_window.model.directories);
  FillList(explorer_window.file_list, FileLines(explorer_window.model));
  UpdateExplorerScrollBar();
  InvalidateRect(explorer_window.window, nullptr, TRUE);
}

}  // namespace gui

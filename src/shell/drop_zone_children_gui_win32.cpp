// The drop zone's children: toolbar, status bar, log list, and the system-menu additions.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>

#include "resources/resource_ids.h"
#include "shell/drop_zone_children.h"
#include "shell/progress_layout.h"

namespace gui {
namespace {

constexpr int kToolbarImages = 9;
constexpr int kImageWidth = 18;
constexpr int kImageHeight = 17;
constexpr BYTE kEnabled = 4;          // TBSTATE_ENABLED
constexpr BYTE kEnabledPressed = 6;   // TBSTATE_ENABLED | TBSTATE_PRESSED
// This must stay the position of the CMD_ON_TOP entry in toolbar_buttons, counting separators:
// open, explorer, separator, setup, then on-top at 4.
constexpr int kOnTopButton = 4;       // index of the always-on-top entry
constexpr const char* kFirstLogLine = "            Drop Zone   ";
constexpr const char* kStatusBarText = "Status Bar";
// Sizes one status-bar part, as the width of this text in the bar's font.
constexpr const char* kDestinationMeasure = "destination destinati";  // 20 characters
constexpr int kListExtent = 600;  // the log's horizontal range at 96 dpi, at least
constexpr int kItemMargin = 4;    // the list box's own space around an item's text

// The first field is the bitmap image index. Separators show no image, so these buttons use images
// 0 to 6 of the 9 loaded.
std::array<TBBUTTON, 11> toolbar_buttons = {{
    {0, CMD_OPEN_FILE, kEnabled, TBSTYLE_BUTTON, {}, 0, 0},
    {1, CMD_EXPLORER, kEnabled, TBSTYLE_BUTTON, {}, 0, 0},
    {0, 0, kEnabled, TBSTYLE_SEP, {}, 0, 0},
    {2, CMD_SETUP, kEnabled, TBSTYLE_BUTTON, {}, 0, 0},
    {3, CMD_ON_TOP, kEnabled, TBSTYLE_CHECK, {}, 0, 0},
    {0, 0, kEnabled, TBSTYLE_SEP, {}, 0, 0},
    {6, CMD_SPLIT, kEnabled, TBSTYLE_BUTTON, {}, 0, 0},
    {0, 0, kEnabled, TBSTYLE_SEP, {}, 0, 0},
    {4, CMD_HELP, kEnabled, TBSTYLE_BUTTON, {}, 0, 0},
    {5, CMD_ABOUT, kEnabled, TBSTYLE_BUTTON, {}, 0, 0},
    {0, 0, kEnabled, TBSTYLE_SEP, {}, 0, 0},
}};

struct SystemMenuItem {
  UINT id;
  const char* text;  // nullptr: a separator
};
// Appended in this order below the system's own entries; a null text makes a separator.
constexpr SystemMenuItem kSystemMenuItems[] = {
    {SYS_SEPARATOR_1, nullptr},        {SYS_SETUP, "Brivana Setup Menu"},
    {SYS_SEPARATOR_2, nullptr},        {SYS_OPEN_FILE, "O&pen File"},
    {SYS_SEPARATOR_3, nullptr},        {SYS_ABOUT, "&About"},
    {SYS_HELP, "&Help "},              {SYS_ON_TOP, "A&lways on top"},
};

}  // namespace

HWND CreateToolbar(HWND parent) {
  // The on-top state is taken only when the toolbar is created, which is why a later toggle needs
  // RebuildToolbar.
  toolbar_buttons[kOnTopButton].fsState = windows.on_top ? kEnabledPressed : kEnabled;
  return CreateToolbarEx(parent, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, IDC_TOOLBAR,
                         kToolbarImages, windows.hInst, IDB_TOOLBAR, toolbar_buttons.data(),
                         static_cast<int>(toolbar_buttons.size()), kImageWidth, kImageHeight,
                         kImageWidth, kImageHeight, sizeof(TBBUTTON));
}

HWND CreateStatusBar(HWND parent) {
  HWND status = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | WS_BORDER, kStatusBarText, parent,
                                    IDC_STATUS);
  return status;
}

HWND CreateLogList(HWND parent) {
  RECT toolbar_rect{};
  RECT status_rect{};
  RECT client{};
  // Reads the global toolbar and status-bar handles, so both must already exist. The height
  // computed here is only a first guess; OnSize later fits the list between the bars.
  GetWindowRect(windows.toolbar, &toolbar_rect);
  GetWindowRect(windows.status_bar, &status_rect);
  GetClientRect(parent, &client);
  const int top = toolbar_rect.bottom - toolbar_rect.top;
  const int height = ScaledForScreen(150) - (status_rect.bottom - status_rect.top);
  HWND list = CreateWindowExA(
      0, "Listbox", "",
      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_HASSTRINGS |
          LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT,
      0, top, client.right, height, parent, reinterpret_cast<HMENU>(IDC_LOG_LIST), windows.hInst,
      nullptr);
  if (list == nullptr) return nullptr;
  SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)), 0);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kFirstLogLine));
  // The first extent is the toolbar's width. SetLogExtent replaces it once lines are added or the
  // window is resized.
  SendMessageA(list, LB_SETHORIZONTALEXTENT, toolbar_rect.right - toolbar_rect.left, 0);
  return list;
}

void SetLogExtent() {
  if (windows.log_list == nullptr) return;
  // At 144 dpi the floor is 900 px; a logged line that measures 1000 px widens the range to 1000.
  const int extent = std::max(ScaledForScreen(kListExtent), windows.log_widest);
  SendMessageA(windows.log_list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
}

void AddLogLine(std::string_view line) {
  HWND list = windows.log_list;
  if (list == nullptr) return;
  // The line is measured in the list's own font plus a scaled margin. log_widest only grows here;
  // ClearLog resets it to 0.
  const std::wstring text = WideText(line);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  HDC dc = GetDC(list);
  auto* font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(list, dc);
  const int width = size.cx + ScaledForScreen(kItemMargin);
  if (width > windows.log_widest) {
    windows.log_widest = width;
    SetLogExtent();
  }
}

void ClearLog() {
  if (windows.log_list == nullptr) return;
  SendMessageA(windows.log_list, LB_RESETCONTENT, 0, 0);
  windows.log_widest = 0;
  SetLogExtent();
}

void LayOutStatusParts(HWND status) {
  RECT client{};
  GetClientRect(GetParent(status), &client);
  // The three values are sent as the right edges of the bar's parts, computed from the client
  // width and from the widths of "0" and of the measuring text.
  const shell::StatusParts parts = shell::LayoutStatusParts(
      client.right, TextWidth(status, "0"), TextWidth(status, kDestinationMeasure));
  int edges[3] = {parts.first, parts.second, parts.third};
  SendMessageA(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
}

void SetStatusTexts(const std::string& first, const std::string& second) {
  // Each WideText temporary lives until the end of its full expression, so the pointer stays valid
  // for the whole SendMessage call.
  SendMessageW(windows.status_bar, SB_SETTEXTW, 0,
               reinterpret_cast<LPARAM>(WideText(first).c_str()));
  SendMessageW(windows.status_bar, SB_SETTEXTW, 1,
               reinterpret_cast<LPARAM>(WideText(second).c_str()));
}

void AddSystemMenuItems(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  for (const SystemMenuItem& item : kSystemMenuItems) {
    if (item.text == nullptr) {
      AppendMenuA(menu, MF_SEPARATOR, item.id, nullptr);
    } else {
      AppendMenuA(menu, MF_STRING, item.id, item.text);
    }
  }
}

void ShowOnTopState(HWND window) {
  // Both the menu check mark and the z-order follow windows.on_top, so the two cannot disagree
  // after a toggle.
  CheckMenuItem(GetSystemMenu(window, FALSE), SYS_ON_TOP,
                MF_BYCOMMAND | (windows.on_top ? MF_CHECKED : MF_UNCHECKED));
  SetWindowPos(window, windows.on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE);
}

void RebuildToolbar(HWND window) {
  // The old toolbar is destroyed first so only one carries IDC_TOOLBAR; the global handle then
  // points at the new one.
  if (windows.toolbar != nullptr) DestroyWindow(windows.toolbar);
  windows.toolbar = CreateToolbar(window);
}

}  // namespace gui

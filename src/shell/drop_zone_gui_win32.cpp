// The drop zone's main window: its class, creation, and message handling.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <array>

#include "platform/host.h"
#include "resources/resource_ids.h"
#include "shell/configuration.h"
#include "shell/dpi_scale.h"
#include "platform/drop_block.h"
#include "shell/drop_zone.h"
#include "shell/drop_zone_children.h"
#include "shell/help_text.h"
#include "shell/startup.h"

namespace gui {

// Window state shared by all the drop zone's code: handles, settings, guard flags and the on-top
// flag.
WindowState windows;

namespace {

constexpr UINT kClassStyle = 0x000B;  // vertical and horizontal redraw, double clicks
constexpr DWORD kWindowStyle = 0x000F0000;
// Sizes in pixels at 96 dpi; the window scales them to the screen's dpi.
constexpr int kStartWidth = 300;
constexpr int kStartHeight = 150;
constexpr int kWidth = 370;
constexpr int kHeight = 200;
constexpr UINT kIdlePeriod = 1000;
constexpr const char* kInputDirectory = "Input file's directory";
constexpr const char* kDestinationArrow = "<= Destination =>";
constexpr const char* kFirstStatusText = "Files Destination ";
constexpr const char* kOpenTitle = "Look for Brivana file";

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

std::string ClassName() { return LoadText(IDS_CLASS_NAME); }

// Order matters. The flag flips first, then the menu and z-order, then the rebuilt toolbar. The
// synthetic WM_SIZE with the current client size lays out the new toolbar and moves the list under
// it, and only then is the choice stored.
void ToggleOnTop(HWND window) {
  windows.on_top = !windows.on_top;
  ShowOnTopState(window);
  RebuildToolbar(window);
  RECT client{};
  GetClientRect(window, &client);
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  shell::WriteOnTop(windows.settings, windows.on_top ? 1 : 0);
}

// Starts this same program again with the explorer request as its argument, instead of opening the
// explorer in this process.
void StartExplorerRequest() {
  host::StartProgram(host::CommandLineArgument(host::ProgramPath()) + " " +
                    shell::kExplorerRequest);
}

// Closing while an item is treated would leave its output half written.
void CloseUnlessBusy(HWND window) {
  // Only work_in_progress is checked, so a close during the open-file dialog itself still goes
  // through.
  if (windows.drop_zone.work_in_progress) {
    shell::ShowCloseRefused();
    return;
  }
  DestroyWindow(window);
}

// The order is required, since the log list is placed from the toolbar and status-bar sizes. Any
// failure makes WM_CREATE return -1, which cancels creation of the window.
bool CreateChildren(HWND window) {
  windows.toolbar = CreateToolbar(window);
  if (windows.toolbar == nullptr) return false;
  windows.status_bar = CreateStatusBar(window);
  if (windows.status_bar == nullptr) return false;
  windows.log_list = CreateLogList(window);
  if (windows.log_list == nullptr) return false;
  LayOutStatusParts(windows.status_bar);
  SetStatusTexts(kFirstStatusText, kDestinationArrow);
  return true;
}

void OnSize(int width, int height) {
  RECT toolbar_rect{};
  RECT status_rect{};
  // The bars are sent WM_SIZE so they place themselves first; the list then fills what their
  // heights leave.
  SendMessageA(windows.toolbar, WM_SIZE, 0, MAKELPARAM(width, height));
  SendMessageA(windows.status_bar, WM_SIZE, 0, MAKELPARAM(width, height));
  GetWindowRect(windows.toolbar, &toolbar_rect);
  GetWindowRect(windows.status_bar, &status_rect);
  const int toolbar_height = toolbar_rect.bottom - toolbar_rect.top;
  const int status_height = status_rect.bottom - status_rect.top;
  MoveWindow(windows.log_list, 0, toolbar_height, width,
             height - toolbar_height - status_height, TRUE);
  SetLogExtent();
  LayOutStatusParts(windows.status_bar);
}

// Runs once a second, so a destination changed in the setup shows in the status bar without any
// notice from the dialog.
void OnTimer() {
  const std::string first =
      windows.settings.use_destination != 0 ? windows.settings.destination : kInputDirectory;
  SetStatusTexts(first, kDestinationArrow);
}

void OnDropFiles(HDROP drop) {
  // Index 0xFFFFFFFF asks for the count of dropped names. A name that reads as empty is skipped,
  // and the drop handle is released before treatment starts.
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  std::vector<std::string> names;
  for (UINT i = 0; i < count; ++i) {
    std::array<char, MAX_PATH> name{};
    if (DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size())) > 0) {
      names.emplace_back(name.data());
    }
  }
  DragFinish(drop);
  HandleDroppedNames(names);
}

bool OnCopyData(LPARAM lparam) {
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
  if (data == nullptr) return false;
  // A drop forwarded by WM_COPYDATA is decoded from the raw bytes. If it cannot be read, nothing
  // is treated and the sender is answered FALSE.
  const auto names = host::ReadForwardedDrop(static_cast<std::uint32_t>(data->dwData),
                                              data->lpData, data->cbData);
  if (!names) return false;
  HandleDroppedNames(*names);
  return true;
}

// The commands shared by the toolbar and the system menu. Returns false when not ours.
bool OnCommand(HWND window, UINT command, bool from_toolbar) {
  switch (command) {
    case CMD_OPEN_FILE:
    case SYS_OPEN_FILE:
      // Set for the whole open-file dialog and its treatment, so a second open or a drop that
      // arrives meanwhile is ignored or refused.
      if (!windows.drop_zone.drop_in_progress) {
        windows.drop_zone.drop_in_progress = true;
        OpenFileAndTreat(window);
        windows.drop_zone.drop_in_progress = false;
      }
      return true;
    case CMD_EXPLORER: StartExplorerRequest(); return true;
    case CMD_SETUP:
    case SYS_SETUP:
      // Setup from the toolbar is skipped while a drop is being handled; the system menu opens it
      // in any state.
      if (!(from_toolbar && windows.drop_zone.drop_in_progress)) OpenSetupDialog(nullptr);
      return true;
    case CMD_ON_TOP:
    case SYS_ON_TOP: ToggleOnTop(window); return true;
    case CMD_SPLIT: OpenSplitDialog(window); return true;
    case CMD_HELP:
    case SYS_HELP: ShowHelp(window, 0); return true;
    case CMD_ABOUT:
    case SYS_ABOUT: OpenAboutDialog(nullptr); return true;
    case CMD_CLOSE: CloseUnlessBusy(window); return true;
    default: return false;
  }
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      windows.main_window = window;
      AddSystemMenuItems(window);
      // Read before CreateChildren, because CreateToolbar sets the on-top button's state from it.
      windows.on_top = windows.settings.ontop != 0;
      if (!CreateChildren(window)) return -1;
      if (windows.on_top) ShowOnTopState(window);
      SetTimer(window, ID_TIMER_STATUS, kIdlePeriod, nullptr);
      return 0;
    case WM_CLOSE:
      CloseUnlessBusy(window);
      return 0;
    case WM_DESTROY:
      KillTimer(window, ID_TIMER_STATUS);
      windows.main_window = nullptr;
      PostQuitMessage(0);
      return 0;
    case WM_MOVE:
      // Only a normal window stores its position, so the coordinates of a minimised or maximised
      // window are never saved.
      if (!IsIconic(window) && !IsZoomed(window)) {
        // The cast to short restores the sign that LOWORD drops: 0xFFF6 becomes -10 for a window
        // left of the primary screen.
        shell::WriteWindowPosition(windows.settings, static_cast<short>(LOWORD(lparam)),
                                   static_cast<short>(HIWORD(lparam)));
      }
      return 0;
    case WM_SIZE:
      OnSize(LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_NOTIFY:
      if (AnswerToolbarTooltip(lparam)) return 0;
      break;
    case WM_COMMAND:
      if (OnCommand(window, LOWORD(wparam), true)) return 0;
      break;
    case WM_SYSCOMMAND:
      // System commands the window does not own, such as move and close, fall through to
      // DefWindowProcA.
      if (OnCommand(window, static_cast<UINT>(wparam), false)) return 0;
      break;
    case WM_TIMER:
      if (wparam == ID_TIMER_STATUS) OnTimer();
      return 0;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_COPYDATA:
      // TRUE tells the sender that the forwarded drop was read and treated.
      return OnCopyData(lparam) ? TRUE : FALSE;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

// Text longer than the buffer is cut by LoadStringA; a missing string gives an empty result.
std::string LoadText(UINT id) {
  std::array<char, 256> text{};
  const int n = LoadStringA(windows.hInst, id, text.data(), static_cast<int>(text.size()));
  return std::string(text.data(), n > 0 ? n : 0);
}

// Measures in the window's own font, or in the device context's default font when the window has
// none.
int TextWidth(HWND window, const char* text) {
  HDC dc = GetDC(window);
  auto* font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size.cx;
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int ScaledForScreen(int pixels) { return shell::ScaleForDpi(pixels, ScreenDpi()); }

bool RegisterDropZoneClass() {
  static const std::string class_name = ClassName();
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = kClassStyle;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = windows.hInst;
  wc.hIcon = LoadIconA(windows.hInst, MAKEINTRESOURCEA(IDI_DROP_ZONE));
  wc.hIconSm = static_cast<HICON>(LoadImageA(windows.hInst, MAKEINTRESOURCEA(IDI_DROP_ZONE),
                                             IMAGE_ICON, 16, 16, 0));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = class_name.c_str();
  return RegisterClassExA(&wc) != 0;
}

HWND CreateDropZone(bool minimised) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  const std::string class_name = ClassName();
  const std::string title = LoadText(IDS_TITLE);
  // Creation moves the window, which stores the new position: keep the stored one first.
  const int stored_x = windows.settings.zx;
  const int stored_y = windows.settings.zy;
  HWND window = CreateWindowExA(0, class_name.c_str(), title.c_str(), kWindowStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, ScaledForScreen(kStartWidth),
                                ScaledForScreen(kStartHeight), nullptr, nullptr, windows.hInst,
                                nullptr);
  if (window == nullptr) return nullptr;
  // A stored position replaces the system's choice; without one only the size changes.
  const bool stored =
      stored_x != common::kUseDefaultPosition && stored_y != common::kUseDefaultPosition;
  // With a stored position the window is moved and sized. Without one, SWP_NOMOVE keeps the
  // system's place and only the size grows from the start size to the working size.
  SetWindowPos(window, nullptr, stored_x, stored_y, ScaledForScreen(kWidth),
               ScaledForScreen(kHeight), SWP_NOZORDER | SWP_NOACTIVATE | (stored ? 0 : SWP_NOMOVE));
  DragAcceptFiles(window, TRUE);
  ShowWindow(window, minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
  UpdateWindow(window);
  return window;
}

// Close and open-file are greyed for as long as a drop is being treated.
void SetItemCommandsEnabled(bool enabled) {
  if (windows.main_window == nullptr) return;
  HMENU menu = GetSystemMenu(windows.main_window, FALSE);
  const UINT state = MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(menu, SC_CLOSE, state);
  EnableMenuItem(menu, SYS_OPEN_FILE, state);
}

void TreatAsOneDrop(const std::vector<std::string>& items, const common::Settings& settings) {
  common::HostDialogue dialogue;
  treatment::Drop drop(settings, dialogue);
  std::vector<std::string> paths;
  // Each name is cut to at most MAX_PATH-1 characters before treatment.
  for (const std::string& name : items) paths.push_back(name.substr(0, MAX_PATH - 1));
  SetItemCommandsEnabled(false);
  shell::TreatDroppedItems(windows.drop_zone, drop, paths);
  SetItemCommandsEnabled(true);
  // A key typed in the drop is the one the next drop starts with.
  windows.settings.key_text = drop.key();
}

void HandleDroppedNames(const std::vector<std::string>& names) {
  // The flag is held for the whole treatment, so a drop arriving during it, for example through a
  // dialog's message loop, is refused with the busy box.
  if (shell::RefuseDropWhileBusy(windows.drop_zone)) return;
  windows.drop_zone.drop_in_progress = true;
  TreatAsOneDrop(names, windows.settings);
  windows.drop_zone.drop_in_progress = false;
}

void OpenFileAndTreat(HWND owner) {
  host::OpenFileRequest request;
  // Any owner other than the main window is treated as a dialog.
  request.owner = owner == windows.main_window ? host::Owner::kMainWindow : host::Owner::kDialog;
  request.title = kOpenTitle;
  request.filters = {
      {"File Brivana (*.*Z *.arj *.zip *.tar *.spt)", "*.*z;*.tar;*.arj;*.zip;*.spt"},
      {"All type (*.*)", "*.*"},
      {"ZIP File(*.zip)", "*.zip"},
      {"ARJ File (*.arj)", "*.arj"},
      {"TAR File (*.tar)", "*.tar"},
      {"split file (*.spt)", "*.spt"},
  };
  std::optional<std::string> chosen = host::AskOpenFile(request);
  if (!chosen) return;
  // The chosen file is treated as a one-item drop. The caller in OnCommand already holds
  // drop_in_progress, so it is not set again here.
  TreatAsOneDrop({*chosen}, windows.settings);
}

}  // namespace gui

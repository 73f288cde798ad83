// The explorer window: its class, its creation, its message handling and the explorer role's
// entry with its own message loop. The rules live in the explorer core; this file measures,
// forwards and asks for repaints.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include <array>

#include "explorer/commands.h"
#include "explorer/engines.h"
#include "explorer/explorer_console.h"
#include "explorer/explorer_gui_win32.h"
#include "explorer/explorer_settings.h"
#include "explorer/menus.h"
#include "explorer/model.h"
#include "explorer/open_archive.h"
#include "resources/resource_ids.h"
#include "shell/dpi_scale.h"
#include "shell/gui_win32.h"

namespace gui {

// The one window state that the handlers and RunExplorer share. RunExplorer fills in its metrics,
// settings and mode before the window exists, so OnCreate and OnMinMaxInfo can already use them.
ExplorerWindow explorer_window;

namespace {

// CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive; without it a double click comes as two
// WM_LBUTTONDOWN messages. The redraw styles repaint the whole area after each resize.
constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
constexpr const char* kExplorerMenu = "BRIVANAEXPLORER";
constexpr const char* kExplorerTitle = "Brivana explorer";
// The first size, at 96 dpi: scaled to the screen's dpi, within the screen.
constexpr int kStartWidth = 650;
constexpr int kStartHeight = 550;
// In milliseconds: the first status part shows the extraction status once a second.
constexpr UINT kTimerPeriod = 1000;
// These factors set the tracking limits in OnMinMaxInfo.
constexpr int kMaxColumnsTracked = 10;
constexpr int kMaxRowsTracked = 6;
constexpr int kMinCellsTracked = 2;
constexpr int kTrackMargin = 20;

// Measures the stock ANSI_VAR_FONT on the screen's DC, and puts the previous font back before
// releasing the DC. The line height includes external leading, and the icon width comes from the
// system metrics; explorer::Layout builds its cells from these numbers.
explorer::Metrics MeasureFont() {
  explorer::Metrics metrics;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  metrics.average_char_width = tm.tmAveCharWidth;
  metrics.line_height = tm.tmHeight + tm.tmExternalLeading;
  metrics.icon_width = GetSystemMetrics(SM_CXICON);
  return metrics;
}

void MoveToSavedRectangle(HWND window) {
  const explorer::ExplorerSettings& s = explorer_window.settings;
  // On the first run nothing is stored: the creation rectangle stays.
  if (s.width <= 0 || s.height <= 0) return;
  MoveWindow(window, s.left, s.top, s.width, s.height, TRUE);
}

void SaveRectangle(HWND window) {
  // A minimized or maximized window's rectangle is not its normal one, so the last normal
  // rectangle stays in the settings.
  if (IsIconic(window) || IsZoomed(window)) return;
  RECT r{};
  GetWindowRect(window, &r);
  explorer::ExplorerSettings& s = explorer_window.settings;
  s.left = r.left;
  s.top = r.top;
  s.width = r.right - r.left;
  s.height = r.bottom - r.top;
}

// The handles are published first so that the helpers called during creation can find the window.
// Returning false makes WM_CREATE answer -1, which makes CreateWindowExA return null in
// RunExplorer.
bool OnCreate(HWND window) {
  explorer_window.window = window;
  windows.explorer_window = window;
  SetTimer(window, kExplorerTimer, kTimerPeriod, nullptr);
  MoveToSavedRectangle(window);
  // An empty prefix makes the listing start at the archive's root.
  explorer_window.model.prefix.clear();
  DragAcceptFiles(window, TRUE);
  if (!CreateExplorerChildren(window)) return false;
  // The status bar's handle exists only after the children are created.
  windows.explorer_status_bar = explorer_window.status_bar;
  // The entries are cleared and listed before the view is rebuilt from them.
  explorer::ClearEntries(explorer_window.model);
  explorer::ListArchive(explorer_window.model);
  explorer::RebuildView(explorer_window.model);
  SetViewModeChecks();
  if (explorer_window.mode == explorer::kSmallIcons) CreateHeaderStrip();
  // Measured now, so that the window never shows with the layout of an empty area.
  RelayoutExplorer();
  ShowModel();
  return true;
}

void OnSize(HWND window, WPARAM kind, LPARAM lparam) {
  RelayoutExplorer();
  // The status bar and toolbar resize themselves on WM_SIZE. The status parts and the destination
  // button are laid out afterwards, against those new sizes.
  SendMessageA(explorer_window.status_bar, WM_SIZE, kind, lparam);
  SendMessageA(explorer_window.toolbar, WM_SIZE, kind, lparam);
  LayOutExplorerStatusParts();
  PlaceDestinationButton();
  InvalidateRect(window, nullptr, TRUE);
}

void OnMinMaxInfo(LPARAM lparam) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  // Layout with zero sizes is used here only for its cell size.
  const explorer::Geometry g =
      explorer::Layout(explorer_window.metrics, explorer_window.mode, 0, 0, 0);
  // The first message sets only the largest tracking size, and every later one sets only the
  // smallest. With 80-pixel cells, that gives 10*80+20 = 820 as the widest and 2*80+20 = 180 as
  // the narrowest.
  if (!explorer_window.max_track_given) {
    explorer_window.max_track_given = true;
    info->ptMaxTrackSize.x = kMaxColumnsTracked * g.cell_width + kTrackMargin;
    info->ptMaxTrackSize.y = kMaxRowsTracked * g.cell_height;
    return;
  }
  info->ptMinTrackSize.x = kMinCellsTracked * g.cell_width + kTrackMargin;
  info->ptMinTrackSize.y = kMinCellsTracked * g.cell_height;
}

void OnScroll(WPARAM wparam) {
  using explorer::ScrollCode;
  // The thumb position matters only for SB_THUMBPOSITION.
  const int thumb = HIWORD(wparam);
  switch (LOWORD(wparam)) {
    case SB_LINEUP:
      explorer::Scroll(explorer_window.model, explorer_window.geometry, ScrollCode::kLineUp);
      break;
    case SB_LINEDOWN:
      explorer::Scroll(explorer_window.model, explorer_window.geometry, ScrollCode::kLineDown);
      break;
    case SB_PAGEUP:
      explorer::Scroll(explorer_window.model, explorer_window.geometry, ScrollCode::kPageUp);
      break;
    case SB_PAGEDOWN:
      explorer::Scroll(explorer_window.model, explorer_window.geometry, ScrollCode::kPageDown);
      break;
    case SB_THUMBPOSITION:
      explorer::Scroll(explorer_window.model, explorer_window.geometry, ScrollCode::kThumb, thumb);
      break;
    case SB_TOP:
      explorer::Scroll(explorer_window.model, explorer_window.geometry, ScrollCode::kTop);
      break;
    // Other codes, such as SB_THUMBTRACK, SB_BOTTOM and SB_ENDSCROLL, change nothing and trigger
    // no repaint.
    default: return;
  }
  UpdateExplorerScrollBar();
  InvalidateRect(explorer_window.window, nullptr, TRUE);
}

void OnButtonDown(LPARAM lparam) {
  explorer::Model& m = explorer_window.model;
  const int old_selection = m.selection;
  const int old_column = m.selection_column;
  const int old_row = m.selection_row;
  // The casts to short read the packed coordinates as signed values.
  explorer::HitTest(m, explorer_window.geometry, static_cast<short>(LOWORD(lparam)),
                    static_cast<short>(HIWORD(lparam)));
  // Only the old and new selected cells are redrawn, and only when the hit changed the selection.
  if (m.selection != old_selection) RedrawSelection(old_selection, old_column, old_row);
}

void OnDoubleClick(HWND window) {
  explorer::Model& m = explorer_window.model;
  // With an empty list a double click does nothing. Otherwise a file is launched and a directory
  // is entered.
  if (explorer::ItemCount(m) == 0) return;
  RunExplorerCommand(window, explorer::IsFileItem(m, m.selection) ? explorer::kCmdLaunch
                                                                  : explorer::kCmdEnterDirectory);
}

void OnDestroy(HWND window) {
  KillTimer(window, kExplorerTimer);
  // The rectangle is saved while the window still exists; RunExplorer writes the settings after
  // the loop ends.
  SaveRectangle(window);
  explorer::CloseExplorer(explorer_window.commands);
  explorer_window.window = nullptr;
  windows.explorer_window = nullptr;
  windows.explorer_status_bar = nullptr;
  windows.progress.explorer_active = false;
  // This ends RunLoop with the code 0.
  PostQuitMessage(0);
}

LRESULT CALLBACK ExplorerWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: return OnCreate(window) ? 0 : -1;
    case WM_SIZE: OnSize(window, wparam, lparam); return 0;
    case WM_PAINT: PaintExplorer(window); return 0;
    case WM_TIMER:
      if (wparam == kExplorerTimer)
        SetExplorerStatus(
            0, explorer::ExtractionStatus(explorer_window.commands, explorer_window.model));
      return 0;
    case WM_GETMINMAXINFO: OnMinMaxInfo(lparam); return 0;
    case WM_NOTIFY:
      if (AnswerToolbarTooltip(lparam)) return 0;
      break;
    case WM_COMMAND: RunExplorerCommand(window, LOWORD(wparam)); return 0;
    case WM_INITMENUPOPUP:
      // A nonzero HIWORD marks the window menu, which is left alone. LOWORD is the pop-up's
      // position, which the MenuPopup values follow.
      if (HIWORD(lparam) == 0) SetExplorerMenuStates(reinterpret_cast<HMENU>(wparam), LOWORD(lparam));
      return 0;
    case WM_DRAWITEM: {
      // The destination button's drawing comes through the toolbar, its parent.
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->hwndItem == explorer_window.header) {
        PaintHeader(item->hDC, item->rcItem);
      } else if (item->hwndItem == explorer_window.destination_button) {
        DrawDestinationButton(*item);
      } else {
        // An item drawn by neither branch goes on to DefWindowProcA.
        break;
      }
      return TRUE;
    }
    case WM_VSCROLL: OnScroll(wparam); return 0;
    case WM_LBUTTONDOWN: OnButtonDown(lparam); return 0;
    case WM_MOUSEMOVE:
      // The equality means the left button is held with no other button or key.
      if (wparam == MK_LBUTTON) DragSelectedOut(window);
      return 0;
    case WM_LBUTTONDBLCLK: OnDoubleClick(window); return 0;
    case WM_RBUTTONDOWN:
      OnButtonDown(lparam);
      ShowContextMenu(window, static_cast<short>(LOWORD(lparam)),
                      static_cast<short>(HIWORD(lparam)));
      return 0;
    case WM_DROPFILES: AddDroppedPaths(reinterpret_cast<HDROP>(wparam)); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    default: break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// The extended class carries a 16x16 small icon. If it is refused, the same fields are registered
// through RegisterClassA without it, and false comes back only when both registrations fail.
bool RegisterExplorerClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = kClassStyle;
  wc.lpfnWndProc = ExplorerWndProc;
  wc.hInstance = windows.hInst;
  wc.hIcon = LoadIconA(windows.hInst, MAKEINTRESOURCEA(IDI_ARCHIVE));
  wc.hIconSm = static_cast<HICON>(
      LoadImageA(windows.hInst, MAKEINTRESOURCEA(IDI_ARCHIVE), IMAGE_ICON, 16, 16, 0));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszMenuName = kExplorerMenu;
  wc.lpszClassName = kExplorerClass;
  if (RegisterClassExA(&wc) != 0) return true;
  WNDCLASSA old{};
  old.style = wc.style;
  old.lpfnWndProc = wc.lpfnWndProc;
  old.hInstance = wc.hInstance;
  old.hIcon = wc.hIcon;
  old.hCursor = wc.hCursor;
  old.hbrBackground = wc.hbrBackground;
  old.lpszMenuName = wc.lpszMenuName;
  old.lpszClassName = wc.lpszClassName;
  return RegisterClassA(&old) != 0;
}

void StartSettings() {
  // The command side takes the global settings before the explorer's own section is read.
  explorer_window.commands.settings = windows.settings;
  // The section is read over the current values, which act as its defaults.
  explorer::ReadExplorerSettings(explorer_window.settings);
  explorer_window.commands.destination = explorer_window.settings.destination;
  explorer_window.mode =
      explorer_window.settings.small != 0 ? explorer::kSmallIcons : explorer::kBigIcons;
}

int RunLoop() {
  MSG message;
  // GetMessageA gives 0 on WM_QUIT and -1 on an error, and either one ends the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // The WM_QUIT code is kept to its low 16 bits.
  return static_cast<int>(message.wParam & 0xFFFF);
}

}  // namespace

int RunExplorer(const std::string& command_line) {
  // ICC_BAR_CLASSES registers the toolbar and status bar classes that the children use.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  OleInitialize(nullptr);
  if (!RegisterExplorerClass()) return 0;
  explorer_window.metrics = MeasureFont();
  StartSettings();
  windows.progress.off = true;
  // The marker means no archive is opened from the command line; kCmdOpen runs once the window is
  // shown.
  const bool marker = command_line == explorer::kCreateMarker;
  if (!marker) explorer::OpenArchive(explorer_window.commands, explorer_window.model, command_line);

  // The corner sits a sixth of the way into the screen. On 1920x1080 that gives 320,180, leaving
  // 1600x900 as the room the scaled start size must fit.
  const int x = GetSystemMetrics(SM_CXSCREEN) / 6;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 6;
  // What the screen leaves right of and below that corner.
  const int room_x = GetSystemMetrics(SM_CXSCREEN) - x;
  const int room_y = GetSystemMetrics(SM_CYSCREEN) - y;
  const int dpi = ScreenDpi();
  HWND window = CreateWindowExA(0, kExplorerClass, kExplorerTitle,
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y,
                                shell::ScaleForDpiWithin(kStartWidth, dpi, room_x),
                                shell::ScaleForDpiWithin(kStartHeight, dpi, room_y), nullptr,
                                nullptr, windows.hInst, nullptr);
  if (window == nullptr) {
    // The archive opened above is closed when the window could not be made.
    explorer::CloseExplorer(explorer_window.commands);
    OleUninitialize();
    return 0;
  }
  windows.progress.off = false;
  windows.progress.explorer_active = true;
  LoadStockIcons();
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  if (marker) RunExplorerCommand(window, explorer::kCmdOpen);
  const int result = RunLoop();
  explorer_window.settings.destination = explorer_window.commands.destination;
  // The mode is stored as the "small" value, which StartSettings reads back as small icons when
  // nonzero. The rectangle was already saved by OnDestroy.
  explorer_window.settings.small = explorer_window.mode;
  explorer::WriteExplorerSettings(explorer_window.settings);
  OleUninitialize();
  return result;
}

}  // namespace gui

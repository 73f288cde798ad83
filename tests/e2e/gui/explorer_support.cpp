/*
 * Supplies the steps the explorer scenarios share: starting the drop zone or an explorer process,
 * reading the explorer window's caption, status text and hidden list boxes, and turning an item's
 * shown name into a point to click. IndexOf gives an item's view index with directories first.
 * ItemCell turns that index into a client rectangle through explorer::Layout, fed with the
 * platform font's metrics and the current toolbar and status heights, so a point is valid only for
 * the window's size at the moment it is computed. OnItem chains the lookup, the click and a
 * command. DrawnSelectedNameWidth reads the selected name's pixels back from the screen, to be
 * compared with ItemNameWidth's computed extent.
 */
#include "explorer_support.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace scenarios {

using namespace driver;

bool EndsWith(const std::string& text, const std::string& tail) {
  // The size test comes first, so the unsigned subtraction below cannot wrap. For example, "a.txt"
  // with tail "/a.txt" is false at once.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Caption(HWND window) {
  std::array<char, 600> text{};
  // The buffer is zeroed, so a failed read yields an empty string; longer captions are cut at 599
  // characters.
  GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  return text.data();
}

std::string ExplorerCaption(const std::string& archive, const std::string& prefix) {
  // For archive C:\w\s.tar and prefix "docs/" this gives "Brivana Explorer -[C:\w\s.tar/docs/]".
  // At the root the prefix is empty and the caption ends in "/]".
  return "Brivana Explorer -[" + archive + "/" + prefix + "]";
}

HWND StartZone() {
  WriteIni("Install", "1");  // leave the registry alone
  Start("");
  HWND zone = DropZone();
  // Check only records a failure, so callers must still test for a null zone themselves.
  Check(zone != nullptr, "the drop zone runs");
  return zone;
}

HWND OpenExplorer(const std::string& argument, HANDLE* process) {
  *process = Start(argument);
  // Takes the first window of the explorer's class that appears within 15 s. The process handle is
  // stored even when no window shows.
  HWND window = WaitForWindow(kExplorerClass, nullptr, 15000);
  Check(window != nullptr, "the explorer window opens for " + argument);
  return window;
}

void CloseExplorer(HWND window, HANDLE process) {
  PostMessageA(window, WM_CLOSE, 0, 0);
  // The code starts at 99, so it can only be 0 if WaitForExit wrote it.
  DWORD code = 99;
  Check(WaitForExit(process, 10000, &code) && code == 0, "closing the explorer ends its process");
}

std::vector<std::string> Directories(HWND window) {
  return ListBoxLines(GetDlgItem(window, kDirectoryListId));
}

std::vector<std::string> FileLines(HWND window) {
  return ListBoxLines(GetDlgItem(window, kFileListId));
}

int WindowHeight(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.bottom - r.top;
}

namespace {

// The cell of item `index` of the first page, in client coordinates, computed by the
// explorer's own layout from the window's sizes and the platform font's metrics.
RECT ItemCell(HWND window, int index, int mode) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  explorer::Metrics metrics;
  metrics.average_char_width = tm.tmAveCharWidth;
  // A line's height includes the font's external leading, as the layout expects.
  metrics.line_height = tm.tmHeight + tm.tmExternalLeading;
  metrics.icon_width = GetSystemMetrics(SM_CXICON);
  RECT client{};
  GetClientRect(window, &client);
  const int toolbar = WindowHeight(GetDlgItem(window, kToolbarId));
  const int status = WindowHeight(GetDlgItem(window, kStatusId));
  const explorer::Geometry g =
      explorer::Layout(metrics, mode, toolbar, client.right, client.bottom - status - toolbar);
  const bool small = mode == explorer::kSmallIcons;
  const int top = toolbar + 3 + (small ? 13 + explorer::kSmallHeaderOffset : 0);
  // In small-icon mode items stand in one column, so the row is the index itself. In big-icon
  // mode, with 4 columns, index 6 is column 2, row 1.
  const int column = small ? 0 : index % g.columns;
  const int row = small ? index : index / g.columns;
  const int left = explorer::kItemLeft + column * g.cell_width;
  const int cell_top = top + static_cast<int>(static_cast<float>(row) * g.row_height);
  // The bottom edge is computed from row + 1 rather than top + row_height, so the fractional row
  // height rounds the same way the next cell's top does.
  return RECT{left, cell_top, left + g.cell_width,
              top + static_cast<int>(static_cast<float>(row + 1) * g.row_height)};
}

}  // namespace

// Where item `index` of the first page is drawn: the middle of its cell.
POINT ItemPoint(HWND window, int index, int mode) {
  const RECT cell = ItemCell(window, index, mode);
  return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

void ClickItem(HWND window, int index, int mode) {
  const POINT at = ItemPoint(window, index, mode);
  // The button messages are posted and not sent, so the pause below gives the explorer time to
  // handle them before the next step.
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Pause(150);
}

// The view index of a directory item or a file item, by its shown name; -1 when missing.
int IndexOf(HWND window, const std::string& name) {
  const auto directories = Directories(window);
  for (std::size_t i = 0; i < directories.size(); ++i) {
    // Directories take the first view indices and files follow. With directories {"..","sub"}, the
    // file line ending "/deep.txt" at list position 0 is index 2.
    if (directories[i] == name) return static_cast<int>(i);
  }
  const auto files = FileLines(window);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Matching after "/" or a blank keeps "top.txt" from matching a line ending in "stop.txt".
    if (EndsWith(files[i], "/" + name) || EndsWith(files[i], " " + name))
      return static_cast<int>(directories.size() + i);
  }
  return -1;
}

bool WaitForCaption(HWND window, const std::string& expected) {
  const DWORD start = GetTickCount();
  while (Caption(window) != expected && GetTickCount() - start < 5000) Pause(50);
  return CheckEqual(Caption(window), expected, "caption");
}

// Selects the item named `name` and runs `command` on it.
void OnItem(HWND window, const std::string& name, int command) {
  const int index = IndexOf(window, name);
  // A missing name is logged and nothing is clicked, so index -1 never reaches ClickItem.
  if (!Check(index >= 0, "the view shows " + name)) return;
  ClickItem(window, index);
  Command(window, command);
  Pause(300);
}

void SetDestination(HWND window, const std::string& directory) {
  // An existing directory is left as it is; only the button's text changes below.
  CreateDirectoryA(directory.c_str(), nullptr);
  HWND toolbar = GetDlgItem(window, kToolbarId);
  SetWindowTextA(GetDlgItem(toolbar, kDestinationButtonId), directory.c_str());
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A box of this caption: its text is returned and it is closed with OK.
std::string AnswerBox(const char* caption) {
  HWND box = WaitForDialog(caption, 10000);
  // When no box appears within 10 s, the failure is logged and an empty string is returned.
  if (!Check(box != nullptr, std::string("the box \"") + caption + "\" appears")) return {};
  const std::string text = BoxText(box);
  Command(box, IDOK);
  WaitForClose(box, 5000);
  return text;
}

std::string StatusText(HWND window) {
  std::array<char, 512> text{};
  // The timeout keeps a hung explorer from blocking the driver for more than 2 s. The zeroed
  // buffer then gives an empty string.
  SendMessageTimeoutA(GetDlgItem(window, kStatusId), WM_GETTEXT, text.size(),
                      reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, 2000, nullptr);
  return text.data();
}

std::string Lower(std::string text) {
  // Lowers the text in place under the platform's rules, so paths that differ only in case compare
  // equal.
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::string Work(const std::string& name) {
  return run.work + "\\" + name;
}

namespace {

constexpr int kNameBandTop = 39;  // the name's band starts below the item's icon

// The pixels of a screen rectangle, as 0x00RRGGBB values row by row.
std::vector<std::uint32_t> ScreenPixels(const RECT& r) {
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  std::vector<std::uint32_t> pixels;
  // An empty or inverted rectangle gives no pixels and touches no device context.
  if (width <= 0 || height <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // GDI may batch the BitBlt; the flush makes sure the bits are written before they are copied
    // out.
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    pixels.assign(first, first + static_cast<std::size_t>(width) * height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

}  // namespace

int DrawnSelectedNameWidth(HWND window, int index) {
  RECT band = ItemCell(window, index, explorer::kBigIcons);
  band.top += kNameBandTop;
  // The two corners are mapped together, from client to screen coordinates, as ScreenPixels needs.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&band), 2);
  const std::vector<std::uint32_t> pixels = ScreenPixels(band);
  const COLORREF colour = GetSysColor(COLOR_HIGHLIGHT);
  const std::uint32_t selection =
      (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  const int width = band.right - band.left;
  int first = width, last = -1;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The unused top byte is masked off. Only the column of a matching pixel counts, so the result
    // is the horizontal span over all rows.
    if ((pixels[i] & 0xFFFFFFu) != selection) continue;
    const int x = static_cast<int>(i % static_cast<std::size_t>(width));
    first = std::min(first, x);
    last = std::max(last, x);
  }
  // Highlight pixels in columns 10 to 49 give 40. With no highlight, last stays -1 below first and
  // the width is 0.
  return last < first ? 0 : last - first + 1;
}

int ItemNameWidth(const std::string& utf8) {
  std::wstring wide(utf8.size() + 1, L'\0');
  // UTF-16 never needs more units than UTF-8 has bytes, so the buffer is large enough. It is then
  // cut to the count returned, which is 0 on failure and gives a width of 0.
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  LOGFONTW look{};
  // The item font starts from the stock ANSI_VAR_FONT's description, then its size, weight and
  // quality are overridden.
  GetObjectW(GetStockObject(ANSI_VAR_FONT), sizeof look, &look);
  look.lfHeight = 14;  // as the explorer makes its item font
  look.lfWidth = 7;
  look.lfWeight = FW_NORMAL;
  look.lfQuality = PROOF_QUALITY;
  look.lfCharSet = DEFAULT_CHARSET;
  HFONT font = CreateFontIndirectW(&look);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  // Measures the whole converted name on the screen's device context; only the width is returned.
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

}  // namespace scenarios

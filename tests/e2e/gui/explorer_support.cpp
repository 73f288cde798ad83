#include "explorer_support.h"

#include <array>

namespace scenarios {

using namespace driver;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Caption(HWND window) {
  std::array<char, 600> text{};
  GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  return text.data();
}

std::string ExplorerCaption(const std::string& archive, const std::string& prefix) {
  return "Brivana Explorer -[" + archive + "/" + prefix + "]";
}

HWND StartZone() {
  WriteIni("Install", "1");  // leave the registry alone
  Start("");
  HWND zone = DropZone();
  Check(zone != nullptr, "the drop zone runs");
  return zone;
}

HWND OpenExplorer(const std::string& argument, HANDLE* process) {
  *process = Start(argument);
  HWND window = WaitForWindow(kExplorerClass, nullptr, 15000);
  Check(window != nullptr, "the explorer window opens for " + argument);
  return window;
}

void CloseExplorer(HWND window, HANDLE process) {
  PostMessageA(window, WM_CLOSE, 0, 0);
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

// Where item `index` of the first page is drawn, computed by the explorer's own layout from
// the window's sizes and the platform font's metrics.
POINT ItemPoint(HWND window, int index, int mode) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  explorer::Metrics metrics;
  metrics.average_char_width = tm.tmAveCharWidth;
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
  const int column = small ? 0 : index % g.columns;
  const int row = small ? index : index / g.columns;
  return POINT{explorer::kItemLeft + column * g.cell_width + g.cell_width / 2,
               top + static_cast<int>((static_cast<float>(row) + 0.5f) * g.row_height)};
}

void ClickItem(HWND window, int index, int mode) {
  const POINT at = ItemPoint(window, index, mode);
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Pause(150);
}

// The view index of a directory item or a file item, by its shown name; -1 when missing.
int IndexOf(HWND window, const std::string& name) {
  const auto directories = Directories(window);
  for (std::size_t i = 0; i < directories.size(); ++i) {
    if (directories[i] == name) return static_cast<int>(i);
  }
  const auto files = FileLines(window);
  for (std::size_t i = 0; i < files.size(); ++i) {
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
  if (!Check(index >= 0, "the view shows " + name)) return;
  ClickItem(window, index);
  Command(window, command);
  Pause(300);
}

void SetDestination(HWND window, const std::string& directory) {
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
  if (!Check(box != nullptr, std::string("the box \"") + caption + "\" appears")) return {};
  const std::string text = BoxText(box);
  Command(box, IDOK);
  WaitForClose(box, 5000);
  return text;
}

std::string StatusText(HWND window) {
  std::array<char, 512> text{};
  SendMessageTimeoutA(GetDlgItem(window, kStatusId), WM_GETTEXT, text.size(),
                      reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, 2000, nullptr);
  return text.data();
}

std::string Lower(std::string text) {
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::string Work(const std::string& name) {
  return run.work + "\\" + name;
}

}  // namespace scenarios

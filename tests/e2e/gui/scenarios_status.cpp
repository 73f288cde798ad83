// What the windows show once their work is over: no progress bar left in a status bar, the
// folder an extraction will use, and a log that scrolls to the end of its longest line.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver_support.h"
#include "explorer/menus.h"
#include "explorer_support.h"
#include "scenarios.h"

namespace scenarios {
namespace {

using namespace driver;

constexpr COLORREF kDropZoneBar = RGB(200, 40, 40);
constexpr COLORREF kExplorerBar = RGB(40, 100, 200);

// Whether the bar's colour shows anywhere along the middle of the part of the status bar
// where the bar is painted: the left half (drop zone) or quarter (explorer).
bool BarShows(HWND status, COLORREF colour, int share) {
  RECT client{};
  GetClientRect(status, &client);
  HDC screen = GetDC(nullptr);
  bool shows = false;
  for (int x = 2; x < client.right / share && !shows; x += 2) {
    POINT at{x, client.bottom / 2};
    ClientToScreen(status, &at);
    shows = GetPixel(screen, at.x, at.y) == colour;
  }
  ReleaseDC(nullptr, screen);
  return shows;
}

HWND StatusBarOf(HWND window) {
  return FindWindowExA(window, nullptr, STATUSCLASSNAMEA, nullptr);
}

std::string RandomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Waits until the file at `path` exists and `window` takes input again (its work is over).
bool WaitForWorkDone(HWND window, const std::string& path) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 30000) {
    if (Exists(path) && IsWindowEnabled(window)) return true;
    Pause(20);
  }
  return false;
}

// Runs an explorer command that extracts `target` and records whether the bar was seen
// while it worked and whether it is gone afterwards.
void CheckExtractionBar(HWND window, int command, const std::string& target,
                        const std::string& what) {
  HWND status = GetDlgItem(window, kStatusId);
  Command(window, command);
  bool seen = false;
  const DWORD start = GetTickCount();
  while (!(Exists(target) && IsWindowEnabled(window)) && GetTickCount() - start < 30000) {
    seen = seen || BarShows(status, kExplorerBar, 4);
  }
  Check(WaitForWorkDone(window, target), what + ": the extraction ends");
  Check(seen, what + ": the bar is painted while it works");
  Pause(300);
  Check(!BarShows(status, kExplorerBar, 4), what + ": no bar is left once it is over");
  CheckEqual(StatusText(window).substr(0, 10), "extract to", what + ": the status text stays");
}

}  // namespace

void ProgressEnds() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  // Away from the middle of the screen, where the question box shows.
  SetWindowPos(zone, nullptr, 0, 520, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HWND status = StatusBarOf(zone);

  // A compressed file that the header read alone takes for about three quarters.
  const std::string data = Work("data.bin");
  WriteText(data, RandomBytes(45000));
  HANDLE forwarder = Start(data);
  Check(WaitForExit(forwarder, 30000), "the data file is compressed");
  WriteText(data, "an earlier file");
  forwarder = Start(data + ".bvz");
  HWND question = WaitForDialog("Brivana question", 10000);
  if (Check(question != nullptr, "restoring over an existing file asks to replace it")) {
    Command(question, IDNO);
  }
  Check(WaitForExit(forwarder, 15000), "the declined restore ends");
  // At once: under Wine the drop zone's refresh of its status texts (every 100 ms while a
  // treatment runs) soon paints over a bar left behind.
  Check(!BarShows(status, kDropZoneBar, 2), "no bar is left after a declined replacement");
  CheckEqual(ReadText(data), "an earlier file", "No keeps the existing file");
  Screenshot("replace_declined");

  HANDLE process = nullptr;
  HWND window = OpenExplorer(Work("big.zip"), &process);
  if (window == nullptr) return;
  SetDestination(window, Work("all"));
  CheckExtractionBar(window, explorer::kCmdExtractAll, Work("all\\big.txt"), "extract all");
  Screenshot("after_extract_all");
  SetDestination(window, Work("one"));
  const int item = IndexOf(window, "big.txt");
  if (Check(item >= 0, "the view shows big.txt")) ClickItem(window, item);
  CheckExtractionBar(window, explorer::kCmdExtractSelected, Work("one\\big.txt"),
                     "extract one");
  Screenshot("after_extract_one");
  CloseExplorer(window, process);
  // The large files would only fill the build folder.
  for (const char* large : {"big.zip", "bigtree\\big.txt", "all\\big.txt", "one\\big.txt"})
    DeleteFileA(Work(large).c_str());
}

void ExplorerNoDestination() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  // The archive lies in a folder of its own; the explorer runs in the scenario's folder.
  const std::string shelf = Work("shelf");
  CreateDirectoryA(shelf.c_str(), nullptr);
  CopyFileA(Work("sample.tar").c_str(), (shelf + "\\sample.tar").c_str(), FALSE);
  HANDLE process = nullptr;
  HWND window = OpenExplorer(shelf + "\\sample.tar", &process);
  if (window == nullptr) return;
  CheckEqual(Lower(StatusText(window)), Lower("extract to " + shelf),
             "with no destination the status names the archive's folder");
  Screenshot("status");

  Command(window, explorer::kCmdExtractAll);
  const DWORD start = GetTickCount();
  while (!Exists(shelf + "\\docs\\sub\\deep.txt") && GetTickCount() - start < 10000) Pause(50);
  CheckEqual(ReadText(shelf + "\\top.txt"), "top of the tree\n",
             "extract all goes to the archive's folder");
  CheckEqual(ReadText(shelf + "\\docs\\sub\\deep.txt"), "deep inside\n",
             "with the archive's directories");
  Check(!Exists(Work("top.txt")) && !Exists(Work("docs")),
        "nothing goes to the working directory");
  CheckEqual(Lower(StatusText(window)), Lower("extract to " + shelf),
             "the status still names the folder used");
  CloseExplorer(window, process);
}

void LogScroll() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  // A name of up to 200 characters, as long as the 260-byte path buffers allow.
  const std::size_t room = 250 - run.work.size() - 1 - 4;  // the separator, ".bvz"
  std::string name;
  while (name.size() + 20 + 4 <= std::min<std::size_t>(200, room)) name += "very_long_file_name_";
  name += "end.txt";
  const std::string path = Work(name);
  WriteText(path, "a file with a long name\n");
  HANDLE forwarder = Start(path);
  Check(WaitForExit(forwarder, 20000), "the file with a long name is treated");
  const std::vector<std::string> lines = ListLines(zone);
  Check(!lines.empty() && lines[0] == "ZIP  :" + path, "its line names the whole path");

  HWND list = FindWindowExA(zone, nullptr, "ListBox", nullptr);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  int widest = 0;
  for (const std::string& line : lines) {
    SIZE size{};
    GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const LRESULT extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
  Check(extent >= widest, "the horizontal range (" + std::to_string(extent) +
                              ") covers the longest line (" + std::to_string(widest) + ")");
  SendMessageA(list, WM_HSCROLL, SB_RIGHT, 0);
  Pause(300);
  Screenshot("scrolled_right");
}

}  // namespace scenarios

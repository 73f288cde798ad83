/*
 * Drives another process's windows from a test driver. Start launches the program in run.work and
 * keeps its handle in the shared `run`, so that EndAll can end and close every launched process.
 * The wait helpers poll top-level windows, list lines or the runner's request file every kPoll ms
 * until a bound, and Pause keeps the driver's own message queue moving while it waits. Controls,
 * list boxes and status bars of the other process are read through window messages. Checks append
 * to driver.log in run.work and add to run.failures. Screenshot and drop requests go to the runner
 * script as files in the same folder.
 */
#include "driver_support.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace driver {

// State shared by every helper here: the work folder, the program path, the failure count and the
// process handles that EndAll closes.
Run run;

namespace {

// Polling interval in milliseconds for the window waits and AskRunner.
constexpr DWORD kPoll = 50;
// Wide characters per list line; a line whose length reaches this ends ListBoxLines' reading.
constexpr std::size_t kLineBuffer = 8192;
constexpr const char* kSection = "configuration";

// Passes data in and out of MatchTopLevel; a null class_name or caption is not filtered on, and
// found stays null when nothing matches.
struct Search {
  const char* class_name;
  const char* caption;
  HWND found;
};

// The class is compared without regard to case and the caption with it; returning FALSE stops
// EnumWindows at the first visible match.
BOOL CALLBACK MatchTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  std::array<char, 256> text{};
  if (search->class_name != nullptr) {
    GetClassNameA(window, text.data(), static_cast<int>(text.size()));
    if (lstrcmpiA(text.data(), search->class_name) != 0) return TRUE;
  }
  if (search->caption != nullptr) {
    GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    if (lstrcmpA(text.data(), search->caption) != 0) return TRUE;
  }
  search->found = window;
  return FALSE;
}

HWND FindTopLevel(const char* class_name, const char* caption) {
  Search search{class_name, caption, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Keeps the longest text among Static descendants in the string behind `param`; on equal lengths
// the one visited first stays, because the test is strictly greater.
BOOL CALLBACK CollectStatics(HWND window, LPARAM param) {
  std::array<char, 64> class_name{};
  GetClassNameA(window, class_name.data(), static_cast<int>(class_name.size()));
  if (lstrcmpiA(class_name.data(), "Static") == 0) {
    auto* best = reinterpret_cast<std::string*>(param);
    std::array<char, 2048> text{};
    GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    if (lstrlenA(text.data()) > static_cast<int>(best->size())) *best = text.data();
  }
  return TRUE;
}

}  // namespace

// Opens and closes the file for each line, so lines already written stay in the file if the driver
// dies; binary keeps "\n" as a single byte.
void Log(const std::string& line) {
  std::ofstream out(run.work + "\\driver.log", std::ios::app | std::ios::binary);
  out << line << "\n";
}

// Both prefixes are five characters wide, so the check descriptions line up in the log.
bool Check(bool ok, const std::string& what) {
  Log(std::string(ok ? "ok   " : "FAIL ") + what);
  if (!ok) ++run.failures;
  return ok;
}

// Only LF is escaped, so a multi-line text fits on one log line; CR passes through unchanged.
static std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

bool CheckEqual(const std::string& actual, const std::string& expected, const std::string& what) {
  const bool ok = actual == expected;
  Check(ok, what);
  if (!ok) Log("     got      [" + Escaped(actual) + "]\n     expected [" + Escaped(expected) + "]");
  return ok;
}

// CreateProcessA may write into the command line, so it gets a writable copy with its terminator.
// The process starts in run.work so it uses that folder's INI file. The thread handle is closed at
// once; the process handle belongs to run.processes, and EndAll closes it. A failed start records
// a FAIL and returns null, which WaitForExit answers with false.
HANDLE Start(const std::string& argument) {
  std::string command = run.program;
  if (!argument.empty()) command += " " + argument;
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(run.program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      run.work.c_str(), &startup, &info)) {
    Check(false, "start " + command);
    return nullptr;
  }
  CloseHandle(info.hThread);
  run.processes.push_back(info.hProcess);
  return info.hProcess;
}

// On a null handle, a timeout or a failed wait the result is false and exit_code is left
// untouched.
bool WaitForExit(HANDLE process, DWORD timeout_ms, DWORD* exit_code) {
  if (process == nullptr) return false;
  if (WaitForSingleObject(process, timeout_ms) != WAIT_OBJECT_0) return false;
  if (exit_code != nullptr) GetExitCodeProcess(process, exit_code);
  return true;
}

// A process still running is terminated with exit code 1 and given up to 5 s to end. Its handle is
// closed either way, and the list is cleared, so a second call does nothing.
void EndAll() {
  for (HANDLE process : run.processes) {
    if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 5000);
    }
    CloseHandle(process);
  }
  run.processes.clear();
}

// The do-while searches at least once even with a zero timeout. Unsigned subtraction survives the
// tick counter wrapping: a start of 0xFFFFFF00 and a current tick of 0x100 give 0x200, which is
// 512 ms.
HWND WaitForWindow(const char* class_name, const char* caption, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  do {
    if (HWND window = FindTopLevel(class_name, caption)) return window;
    Sleep(kPoll);
  } while (GetTickCount() - start < timeout_ms);
  return nullptr;
}

// "#32770" is the system class of dialog boxes and message boxes.
HWND WaitForDialog(const char* caption, DWORD timeout_ms) {
  return WaitForWindow("#32770", caption, timeout_ms);
}

// Any window class counts; it returns as soon as one appears, otherwise only after the full `ms`.
bool NoDialogFor(const char* caption, DWORD ms) {
  return WaitForWindow(nullptr, caption, ms) == nullptr;
}

// IsWindow is false for a handle that was never valid too, so such a handle returns true at once.
bool WaitForClose(HWND window, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (IsWindow(window)) {
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(kPoll);
  }
  return true;
}

HWND DropZone(DWORD timeout_ms) { return WaitForWindow("Brivana", nullptr, timeout_ms); }

// FindWindowExA looks only at direct children, so the list box must sit directly inside the drop
// zone.
std::vector<std::string> ListLines(HWND drop_zone) {
  return ListBoxLines(FindWindowExA(drop_zone, nullptr, "ListBox", nullptr));
}

std::vector<std::string> ListBoxLines(HWND list) {
  std::vector<std::string> lines;
  if (list == nullptr) return lines;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // Across processes the system copies back more than the line's length: keep the
    // buffer far larger than any line the program writes.
    // The list is read as wide text: that is the form Wine hands across processes.
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
    // An error, or a line too long for the buffer, stops the reading, so the result holds only the
    // lines before it.
    if (length < 0 || length >= static_cast<LRESULT>(kLineBuffer)) break;
    std::vector<wchar_t> wide(kLineBuffer, L'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide.data()));
    // Twice the wide size leaves room for multibyte characters in the ANSI code page; the -1
    // length converts up to and including the terminator.
    std::vector<char> line(kLineBuffer * 2, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, line.data(), static_cast<int>(line.size()),
                        nullptr, nullptr);
    lines.emplace_back(line.data());
  }
  return lines;
}

// On a timeout it returns the last lines read, which may be fewer than `count`; the caller checks
// the size.
std::vector<std::string> WaitForListLines(HWND drop_zone, std::size_t count, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  std::vector<std::string> lines;
  do {
    lines = ListLines(drop_zone);
    if (lines.size() >= count) break;
    Sleep(kPoll);
  } while (GetTickCount() - start < timeout_ms);
  return lines;
}

std::string BoxText(HWND box) {
  std::string best;
  EnumChildWindows(box, CollectStatics, reinterpret_cast<LPARAM>(&best));
  // Message boxes show line ends as CR LF or LF depending on the system; compare with LF.
  std::string text;
  for (char c : best) {
    if (c != '\r') text += c;
  }
  return text;
}

// The buffer size passed with WM_GETTEXT caps the text at 1023 characters plus its terminator.
std::string ControlText(HWND dialog, int id) {
  std::array<char, 1024> text{};
  SendMessageA(GetDlgItem(dialog, id), WM_GETTEXT, text.size(),
               reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

void SetControlText(HWND dialog, int id, const std::string& text) {
  SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool IsChecked(HWND dialog, int id) {
  return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// BM_CLICK is posted, so the program may not have handled it yet; the pause gives it time while
// the driver's queue keeps moving.
void Click(HWND dialog, int id) {
  PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
  Pause(300);
}

void Command(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void SysCommand(HWND window, int id) { PostMessageA(window, WM_SYSCOMMAND, id, 0); }

// Read through memory lent by that process.
RemoteStatus ReadStatus(HWND status) {
  RemoteStatus result;
  DWORD id = 0;
  GetWindowThreadProcessId(status, &id);
  // Status bar messages take pointers into the bar's own process, so the buffer is allocated there
  // and copied back with ReadProcessMemory. Without access, the result is empty.
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
  if (process == nullptr) return result;
  constexpr SIZE_T kSize = 1024;
  void* remote = VirtualAllocEx(process, nullptr, kSize, MEM_COMMIT, PAGE_READWRITE);
  std::array<char, kSize> local{};
  if (remote != nullptr) {
    // SB_GETPARTS fills at most 8 right edges and returns the part count, which is clamped to 0..8
    // before the edges are copied.
    const int parts =
        static_cast<int>(SendMessageA(status, SB_GETPARTS, 8, reinterpret_cast<LPARAM>(remote)));
    ReadProcessMemory(process, remote, local.data(), local.size(), nullptr);
    const auto* edges = reinterpret_cast<const int*>(local.data());
    result.edges.assign(edges, edges + std::max(0, std::min(parts, 8)));
    for (int part = 0; part < static_cast<int>(result.edges.size()); ++part) {
      // The remote buffer is zeroed before each part, so a shorter text is not followed by the end
      // of the previous one; reading size-1 bytes keeps local's last byte zero, so the text always
      // ends.
      local.fill('\0');
      WriteProcessMemory(process, remote, local.data(), local.size(), nullptr);
      SendMessageA(status, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(remote));
      ReadProcessMemory(process, remote, local.data(), local.size() - 1, nullptr);
      result.texts.emplace_back(local.data());
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return result;
}

// The width of a text in the status bar's font (the system's status font).
static int StatusFontWidth(const std::string& text) {
  // A font is built from the system's status font and selected into a screen DC for measuring; the
  // old object is restored and the font deleted before the width in pixels is returned.
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = CreateFontIndirectA(&metrics.lfStatusFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return size.cx;
}

void CheckStatusTextsFit(HWND status, const std::vector<int>& parts, const std::string& what) {
  constexpr int kTextBorder = 6;  // the status bar's own margins around a part's text
  const RemoteStatus read = ReadStatus(status);
  RECT client{};
  GetClientRect(status, &client);
  for (int part : parts) {
    if (!Check(part < static_cast<int>(read.edges.size()),
               what + ": the status bar has part " + std::to_string(part))) {
      continue;
    }
    // A part starts at the previous part's right edge, or at 0 for the first, and an edge of -1
    // runs to the client's right. With edges {120, 260, -1} and a client right of 400, parts 1 and
    // 2 are both 140 wide, so each text may measure 134 pixels.
    const int left = part == 0 ? 0 : read.edges[part - 1];
    const int right = read.edges[part] < 0 ? client.right : read.edges[part];
    const std::string& text = read.texts[part];
    Check(StatusFontWidth(text) + kTextBorder <= right - left,
          what + ": status part " + std::to_string(part) + " holds \"" + text + "\"");
  }
}

std::string IniPath() { return run.work + "\\brivana.INI"; }

// Values longer than 511 characters come back cut short.
std::string IniValue(const char* key) {
  std::array<char, 512> value{};
  GetPrivateProfileStringA(kSection, key, "<missing>", value.data(),
                           static_cast<DWORD>(value.size()), IniPath().c_str());
  return value.data();
}

void WriteIni(const char* key, const char* value) {
  WritePrivateProfileStringA(kSection, key, value, IniPath().c_str());
}

// With a null key name the call returns every key of the section, separated by NULs. `n` counts
// the characters copied, and the walk stops at `n` or at an empty name; a key list larger than
// 4096 characters comes back cut short.
std::vector<std::string> IniKeys() {
  std::array<char, 4096> keys{};
  const DWORD n = GetPrivateProfileStringA(kSection, nullptr, "", keys.data(),
                                           static_cast<DWORD>(keys.size()), IniPath().c_str());
  std::vector<std::string> result;
  for (DWORD at = 0; at < n && keys[at] != '\0';) {
    result.emplace_back(keys.data() + at);
    at += static_cast<DWORD>(result.back().size()) + 1;
  }
  return result;
}

// Hands a request to the runner script and waits until it has been carried out; the
// runner's answer, or "none" when no runner answered.
static std::string AskRunner(const std::string& request) {
  const std::string path = run.work + "\\runner.request";
  const std::string answer = run.work + "\\runner.answer";
  // The old answer is deleted first, so a stale answer is not read as this request's answer.
  DeleteFileA(answer.c_str());
  // Written under a temporary name and then renamed, so the runner never picks up a half-written
  // request.
  WriteText(path + ".tmp", request);
  MoveFileA((path + ".tmp").c_str(), path.c_str());
  const DWORD start = GetTickCount();
  // The runner reports that it is done by removing the request file; after 40 s the request is
  // withdrawn and the result is "none".
  while (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount() - start > 40000) {
      DeleteFileA(path.c_str());
      return "none";
    }
    Pause(kPoll);
  }
  std::string text = ReadText(answer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void Screenshot(const std::string& name) {
  Pause(400);  // let the windows finish painting
  // The runner answers "0" when the screenshot was taken.
  if (AskRunner("screenshot " + name + "\n") != "0") Log("note screenshot " + name + " not taken");
}

bool DropFiles(HWND target, const std::vector<std::string>& paths) {
  RECT client{};
  GetClientRect(target, &client);
  // The middle of the client area is converted to screen coordinates; the request is "drop x y"
  // followed by one path per line.
  POINT point{client.right / 2, client.bottom / 2};
  ClientToScreen(target, &point);
  std::string request = "drop " + std::to_string(point.x) + " " + std::to_string(point.y) + "\n";
  for (const std::string& path : paths) request += path + "\n";
  return AskRunner(request) == "0";
}

// Sleeps in 10 ms steps between dispatches, so the pause can run a little past `ms`.
void Pause(DWORD ms) {
  // Keep our own queue moving while we wait.
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  }
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  // An existing file is truncated and replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // A missing path gives false, because its attributes are INVALID_FILE_ATTRIBUTES.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace driver

// Drives the installer under Wine as a person would: starts setup.exe in the medium folder,
// reads the target shown in its dialog, presses a button and reports every box that follows.
//
//   setup_driver MEDIUM_DIR go|abort [TIMEOUT_SECONDS]
//
// Prints "target: ...", then "box: CAPTION|TEXT" for each box, "closed" when the installer
// ended, "window: Brivana" when the program's window appeared afterwards, and exits 0 when
// every step happened within the time allowed.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kDialogCaption = "Brivana installation";
constexpr int kTargetId = 300;

DWORD deadline = 0;

bool TimeLeft() { return GetTickCount() < deadline; }

HWND WaitForWindow(const char* caption, DWORD process_id) {
  while (TimeLeft()) {
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, "#32770", caption)) != nullptr) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == process_id && IsWindowVisible(window)) return window;
    }
    Sleep(100);
  }
  return nullptr;
}

// A message box is a dialog whose static text has id 0xFFFF.
std::string BoxText(HWND box) {
  char text[2048] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
  return text;
}

// Reports and closes every box the installer shows until it ends.
bool ReportBoxesUntilExit(HANDLE process, DWORD process_id) {
  while (TimeLeft()) {
    if (WaitForSingleObject(process, 100) == WAIT_OBJECT_0) {
      std::printf("closed\n");
      return true;
    }
    HWND window = nullptr;
    while ((window = FindWindowExA(nullptr, window, "#32770", nullptr)) != nullptr) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      char caption[256] = {};
      GetWindowTextA(window, caption, sizeof(caption));
      if (owner != process_id || !IsWindowVisible(window) ||
          std::string(caption) == kDialogCaption)
        continue;
      std::printf("box: %s|%s\n", caption, BoxText(window).c_str());
      std::fflush(stdout);
      SendMessageA(window, WM_COMMAND, IDOK, 0);
      Sleep(200);
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: setup_driver MEDIUM_DIR go|abort|gotwice [TIMEOUT]\n");
    return 2;
  }
  const std::string medium = argv[1];
  const std::string action = argv[2];
  deadline = GetTickCount() + 1000u * (argc > 3 ? std::atoi(argv[3]) : 60);

  std::string command = "\"" + medium + "\\setup.exe\"";
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      medium.c_str(), &si, &pi)) {
    std::fprintf(stderr, "cannot start %s\n", command.c_str());
    return 1;
  }
  HWND dialog = WaitForWindow(kDialogCaption, pi.dwProcessId);
  if (dialog == nullptr) {
    std::fprintf(stderr, "no installer dialog\n");
    TerminateProcess(pi.hProcess, 1);
    return 1;
  }
  char target[MAX_PATH] = {};
  GetDlgItemTextA(dialog, kTargetId, target, sizeof(target));
  std::printf("target: %s\n", target);
  std::fflush(stdout);

  if (action == "gotwice") {
    // A failed install keeps the dialog open: Go twice, each time closing the error box,
    // then Abort.
    for (int i = 0; i < 2; ++i) {
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      HWND box = WaitForWindow("install error", pi.dwProcessId);
      if (box == nullptr) break;
      std::printf("box: install error|%s\n", BoxText(box).c_str());
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      Sleep(300);
    }
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    PostMessageA(dialog, WM_COMMAND, action == "abort" ? IDCANCEL : IDOK, 0);
  }
  const bool ended = ReportBoxesUntilExit(pi.hProcess, pi.dwProcessId);
  if (!ended) TerminateProcess(pi.hProcess, 1);
  // A successful install starts the program: its drop-zone window (class "Brivana") appears.
  if (action != "abort") {
    const DWORD give_up = GetTickCount() + 8000;
    while (GetTickCount() < give_up && FindWindowA("Brivana", nullptr) == nullptr) Sleep(100);
    if (FindWindowA("Brivana", nullptr) != nullptr) std::printf("window: Brivana\n");
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return ended ? 0 : 1;
}

// Helpers of the GUI driver: starting the program, finding its windows and dialogs, reading
// and pressing their controls, asking for screenshots, and recording checks. Every wait is
// bounded.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace driver {

struct Run {
  std::string work;     // the scenario's folder (holds brivana.exe and its INI file)
  std::string program;  // work + "\\brivana.exe"
  int failures = 0;
  std::vector<HANDLE> processes;  // every process started, ended at the end of the run
};

extern Run run;

void Log(const std::string& line);
// Records a check; returns `ok`.
bool Check(bool ok, const std::string& what);
bool CheckEqual(const std::string& actual, const std::string& expected, const std::string& what);

// Starts the program with `argument` as its whole command line (none when empty).
HANDLE Start(const std::string& argument);
// True when the process ended within the time; its exit code goes to `exit_code`.
bool WaitForExit(HANDLE process, DWORD timeout_ms, DWORD* exit_code = nullptr);
// Ends every started process still running.
void EndAll();

// Polls until a top-level window of this class and/or caption is visible.
HWND WaitForWindow(const char* class_name, const char* caption, DWORD timeout_ms);
// A dialog or message box with this caption.
HWND WaitForDialog(const char* caption, DWORD timeout_ms);
// True when no window of this caption appears within the time.
bool NoDialogFor(const char* caption, DWORD ms);
// Waits until the window is gone.
bool WaitForClose(HWND window, DWORD timeout_ms);

HWND DropZone(DWORD timeout_ms = 10000);
std::vector<std::string> ListLines(HWND drop_zone);
// The lines of any list box, read across processes.
std::vector<std::string> ListBoxLines(HWND list);
// Waits until the list holds `count` lines or more.
std::vector<std::string> WaitForListLines(HWND drop_zone, std::size_t count, DWORD timeout_ms);

// The text of a message box (its longest static text).
std::string BoxText(HWND box);
std::string ControlText(HWND dialog, int id);
void SetControlText(HWND dialog, int id, const std::string& text);
bool IsChecked(HWND dialog, int id);
bool IsEnabled(HWND dialog, int id);
void Click(HWND dialog, int id);        // a button press, as the user would
void Command(HWND window, int id);      // WM_COMMAND, posted
void SysCommand(HWND window, int id);   // WM_SYSCOMMAND, posted

// A status bar of another process: its parts' right edges (-1: to the bar's end) and texts.
struct RemoteStatus {
  std::vector<int> edges;
  std::vector<std::string> texts;
};
RemoteStatus ReadStatus(HWND status);
// Records whether each of these status parts is wide enough for its whole text, in the
// system's status font.
void CheckStatusTextsFit(HWND status, const std::vector<int>& parts, const std::string& what);

// The INI file of the program under test.
std::string IniPath();
std::string IniValue(const char* key);  // "<missing>" when absent
void WriteIni(const char* key, const char* value);
std::vector<std::string> IniKeys();      // the keys of [configuration], in file order

// Asks the runner script for a PNG of the screen, named <scenario>-<name>.png, and waits.
void Screenshot(const std::string& name);

// Asks the runner script to drop the files on the middle of `target` the way a file manager
// does (X drag and drop, which Wine hands to the window as a file drop). True when taken.
bool DropFiles(HWND target, const std::vector<std::string>& paths);

void Pause(DWORD ms);

// Text of a file, empty when missing.
std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
bool IsDirectory(const std::string& path);

}  // namespace driver

// The setup dialog, the window's state, the shell registration, help and about.
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <array>
#include <string>
#include <vector>

#include "driver_support.h"
#include "resources/resource_ids.h"
#include "scenarios.h"

namespace scenarios {
namespace {

using namespace driver;

constexpr const char* kSetupCaption = "Brivana Setup";

// Starts the program with an empty argument and hands its process handle back through `process`
// when asked, so callers can later wait for it to end; a null window is both reported and
// returned, and every caller returns early on it.
HWND StartDropZone(HANDLE* process = nullptr) {
  HANDLE started = Start("");
  if (process != nullptr) *process = started;
  HWND zone = DropZone();
  Check(zone != nullptr, "the drop zone window appears");
  return zone;
}

// Asks the drop zone for setup by command and waits up to 10 seconds for a window with the setup
// caption; the same caption is how `CountWindows` spots a second dialog.
HWND OpenSetup(HWND zone) {
  Command(zone, CMD_SETUP);
  HWND dialog = WaitForDialog(kSetupCaption, 10000);
  Check(dialog != nullptr, "the setup dialog opens");
  return dialog;
}

// The close is posted rather than sent, so the driver never blocks inside the dialog's own message
// handling; the check then waits up to 5 seconds for the window to go.
void CloseDialog(HWND dialog, const char* what) {
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  Check(WaitForClose(dialog, 5000), std::string(what) + " closes");
}

// `process` must be the handle `StartDropZone` returned, since success is the process ending
// within 10 seconds, not just the window closing.
void CloseDropZone(HWND zone, HANDLE process) {
  PostMessageA(zone, WM_CLOSE, 0, 0);
  Check(WaitForExit(process, 10000), "the drop zone ends");
}

// Reads the unnamed default value of a key under HKEY_CLASSES_ROOT; "<missing>" means the key
// could not be opened and "<no value>" that it has no readable default, so a check shows which of
// the two went wrong.
std::string ClassValue(const std::string& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
    return "<missing>";
  }
  std::array<char, 1024> value{};
  // One byte less than the buffer, so the zeroed last byte always ends the string even when the
  // stored value has no terminator of its own.
  DWORD size = static_cast<DWORD>(value.size() - 1);
  DWORD type = 0;
  const LONG rc = RegQueryValueExA(handle, nullptr, nullptr, &type,
                                   reinterpret_cast<BYTE*>(value.data()), &size);
  RegCloseKey(handle);
  return rc == ERROR_SUCCESS ? std::string(value.data()) : "<no value>";
}

// The keys deleted before each registration phase, so a "<missing>" result or a freshly written
// value comes from the current start and not from an earlier run.
const std::vector<std::string> kOwnKeys = {
    "Brivana", "brivanaexplorer", ".bvz", ".spt", "Directory\\shell\\Brivana",
    "*\\shell\\Brivana", "*\\shell\\openas"};

void RemoveOwnKeys() {
  // SHDeleteKeyA removes each key together with its subkeys; its result is ignored, so a key that
  // is already absent does no harm.
  for (const std::string& key : kOwnKeys) SHDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
}

// Used to build the expected rundll32 and shell32 icon values, which the registry holds as full
// system paths.
std::string SystemDirectory() {
  std::array<char, MAX_PATH> buffer{};
  GetSystemDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
  return buffer.data();
}

// False when no toolbar child is found; otherwise asks the toolbar whether the button with this
// command id is drawn pressed.
bool ButtonPressed(HWND zone, int command) {
  HWND toolbar = FindWindowExA(zone, nullptr, TOOLBARCLASSNAMEA, nullptr);
  return toolbar != nullptr && SendMessageA(toolbar, TB_ISBUTTONPRESSED, command, 0) != 0;
}

// EnumWindows callback: `param` points at a caption and a counter, and each visible top-level
// window whose text equals the caption exactly adds one; returning TRUE lets the enumeration visit
// every window.
BOOL CALLBACK CountCaption(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<std::pair<const char*, int>*>(param);
  std::array<char, 256> text{};
  GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  if (IsWindowVisible(window) && lstrcmpA(text.data(), search->first) == 0) ++search->second;
  return TRUE;
}

int CountWindows(const char* caption) {
  // The pair lives on this frame, and EnumWindows calls back synchronously, so the pointer passed
  // as LPARAM stays valid throughout.
  std::pair<const char*, int> search{caption, 0};
  EnumWindows(CountCaption, reinterpret_cast<LPARAM>(&search));
  return search.second;
}

// The text of the status bar's first part, once it equals `expected` or after 3 seconds.
std::string WaitForStatusText(HWND zone, const std::string& expected) {
  HWND status = FindWindowExA(zone, nullptr, STATUSCLASSNAMEA, nullptr);
  std::array<char, 512> text{};
  const DWORD start = GetTickCount();
  // The do-while reads at least once; when the text never matches, the last text read is returned,
  // so CheckEqual reports what the status bar actually showed.
  do {
    SendMessageA(status, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    if (expected == text.data()) break;
    Pause(100);
  } while (GetTickCount() - start < 3000);
  return text.data();
}

std::string Lower(std::string text) {
  // Lowers in place so paths can be compared without regard to case, since the program may hand
  // back a different case than the test typed.
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

bool TopMost(HWND zone) { return (GetWindowLongA(zone, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

}  // namespace

void SetupDialog() {
  // Install 1 keeps the start from writing shell registration, as `Registration` checks, so this
  // scenario leaves the registry as it was.
  WriteIni("Install", "1");
  HANDLE process = nullptr;
  HWND zone = StartDropZone(&process);
  if (zone == nullptr) return;
  CheckEqual(WaitForStatusText(zone, "Input file's directory"), "Input file's directory",
             "without a destination the status bar names the input's directory");
  HWND setup = OpenSetup(zone);
  if (setup == nullptr) return;

  Check(IsChecked(setup, 1408) && IsChecked(setup, IDC_AUTOMATIC), "level 6 and Automatic");
  Command(zone, CMD_SETUP);
  // The pause gives the program time to open a second dialog, if it would, before the visible
  // windows are counted.
  Pause(500);
  Check(CountWindows(kSetupCaption) == 1, "a second setup request opens no second dialog");
  Check(!IsChecked(setup, IDC_USE_DESTINATION) && !IsEnabled(setup, IDC_USE_ARBO),
        "without a destination the tree switch is grey");
  // Three clicks on the destination switch go off, on, off, on, leaving it checked; the later
  // use_destination = 1 check relies on that final state.
  Click(setup, IDC_USE_DESTINATION);
  Check(IsEnabled(setup, IDC_USE_ARBO), "checking 1451 enables 1459");
  Click(setup, IDC_USE_DESTINATION);
  Check(!IsEnabled(setup, IDC_USE_ARBO), "unchecking 1451 greys 1459");
  Click(setup, IDC_USE_DESTINATION);
  Check(!IsEnabled(setup, IDC_KEY), "the key field is grey while enciphering is off");
  Click(setup, IDC_ENCRYPT);
  Check(IsEnabled(setup, IDC_KEY), "checking 1419 enables the key field");

  // 26 letters plus 10 digits make 36 characters, 7 more than the key field's 29-character limit.
  const std::string long_key = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The trailing separator is kept on purpose: it is the exact string expected back in the ini
  // file and in the status bar.
  const std::string destination = run.work + "\\OUT\\";
  SetControlText(setup, IDC_KEY, long_key);
  SetControlText(setup, IDC_DESTINATION, destination);
  Click(setup, 1404);  // level 2
  Screenshot("setup_dialog");

  // The directory browser starts in the typed destination (creating it) and gives back the
  // directory it shows, without its final separator.
  Click(setup, IDC_BROWSE_DESTINATION);
  HWND browser = WaitForDialog("Brivana : Destination Drive/Directory", 10000);
  if (Check(browser != nullptr, "the directory browser opens")) {
    Check(IsDirectory(run.work + "\\OUT"), "the browser creates the typed destination");
    Screenshot("directory_browser");
    Click(browser, IDC_BROWSE_CREATE);
    // The trailing space is part of the caption the lookup must match.
    HWND create = WaitForDialog("Directory Creation ", 10000);
    if (Check(create != nullptr, "create directory asks for a name")) {
      SetControlText(create, IDC_NEW_DIRECTORY_NAME, "made here");
      Click(create, IDOK);
      Check(WaitForClose(create, 5000), "the name dialog closes");
      Check(IsDirectory(run.work + "\\OUT\\made here"), "the named directory is created");
    }
    Command(browser, IDOK);
    Check(WaitForClose(browser, 5000), "OK closes the browser");
    // The directory just created became the current one, so it is the browser's answer.
    CheckEqual(Lower(ControlText(setup, IDC_DESTINATION)), Lower(run.work + "\\OUT\\made here"),
               "the browser's directory goes into the destination field");
  }
  // The browser replaced the field with a path that has no final separator, so the typed
  // destination is put back before OK.
  SetControlText(setup, IDC_DESTINATION, destination);

  Click(setup, IDC_CHOOSE_VIEWVER);
  HWND viewer = WaitForDialog("Select viewver application", 10000);
  if (Check(viewer != nullptr, "the viewer chooser opens")) {
    Command(viewer, IDCANCEL);
    Check(WaitForClose(viewer, 5000), "the viewer chooser closes");
    CheckEqual(ControlText(setup, IDC_VIEWVER), "", "a cancelled choice empties the viewer");
  }
  // Cancelling the viewer chooser must not save anything; settings reach the ini file only through
  // OK.
  CheckEqual(IniValue("destination"), "<missing>", "nothing is written before OK");
  // The field takes 29 characters; a longer key put into it is refused at OK, not cut.
  Check(SendMessageA(GetDlgItem(setup, IDC_KEY), EM_GETLIMITTEXT, 0, 0) == 29,
        "the key field takes 29 characters at most");
  Click(setup, IDOK);
  HWND refusal = WaitForDialog("Brivana error", 5000);
  if (Check(refusal != nullptr, "OK with a key of 36 characters is refused")) {
    Check(BoxText(refusal).find("at most 29 characters") != std::string::npos,
          "the refusal names the limit");
    Command(refusal, IDOK);
    Check(WaitForClose(refusal, 5000), "the refusal box closes");
  }
  Check(IsWindow(setup) != FALSE, "the setup dialog stays open");
  CheckEqual(IniValue("destination"), "<missing>", "a refused OK writes nothing");
  // The first 29 characters, exactly the limit, so this OK is accepted and closes the dialog.
  SetControlText(setup, IDC_KEY, long_key.substr(0, 29));
  Click(setup, IDOK);
  Check(WaitForClose(setup, 5000), "OK closes the setup dialog");

  std::vector<std::string> written;
  // Install, ZX, ZY and ontop are left out because the window's position and on-top state write
  // those separately from the setup's OK.
  for (const std::string& key : IniKeys()) {
    if (key != "Install" && key != "ZX" && key != "ZY" && key != "ontop") written.push_back(key);
  }
  const std::vector<std::string> order = {"destination", "use_destination", "viewver",
                                          "destroy",     "use_arbo",        "WIN95",
                                          "recursif",    "taux_compression", "association"};
  // Both lists are joined with spaces, so a mismatch shows the whole order in one message rather
  // than only the first differing key.
  std::string joined, expected;
  for (const auto& key : written) joined += key + " ";
  for (const auto& key : order) expected += key + " ";
  CheckEqual(joined, expected, "OK writes the configuration in its order");
  CheckEqual(IniValue("destination"), destination, "destination written");
  CheckEqual(IniValue("use_destination"), "1", "use_destination written");
  CheckEqual(IniValue("taux_compression"), "2", "level written");
  CheckEqual(IniValue("Install"), "1", "Install written");
  Check(IsDirectory(run.work + "\\OUT"), "OK creates the destination directory");
  CheckEqual(WaitForStatusText(zone, destination), destination,
             "the status bar names the destination on the next tick");

  setup = OpenSetup(zone);
  if (setup == nullptr) return;
  CheckEqual(ControlText(setup, IDC_KEY), long_key.substr(0, 29), "the key of 29 is kept");
  // These two changes are made and the dialog is then dismissed with the close box; the next two
  // openings show that the ini file is untouched while the dialog still remembers the changes for
  // the session.
  Click(setup, 1411);
  Click(setup, IDC_FORCE_DECOMPRESSION);
  CloseDialog(setup, "the setup dialog (close box)");
  CheckEqual(IniValue("taux_compression"), "2", "closing without OK writes nothing");

  setup = OpenSetup(zone);
  if (setup == nullptr) return;
  Check(IsChecked(setup, 1411) && IsChecked(setup, IDC_FORCE_DECOMPRESSION),
        "the changed settings stay for the session");
  CloseDialog(setup, "the setup dialog");
  CloseDropZone(zone, process);
}

void WindowState() {
  WriteIni("Install", "1");
  HANDLE process = nullptr;
  HWND zone = StartDropZone(&process);
  if (zone == nullptr) return;

  // Each toggle is followed by a half-second pause so the program can store "ontop" before the ini
  // file is read.
  Command(zone, CMD_ON_TOP);
  Pause(500);
  CheckEqual(IniValue("ontop"), "1", "always on top once stores 1");
  Check(ButtonPressed(zone, CMD_ON_TOP), "the toolbar button shows pressed");
  Check(TopMost(zone), "the window is topmost");
  Screenshot("always_on_top");
  Command(zone, CMD_ON_TOP);
  Pause(500);
  CheckEqual(IniValue("ontop"), "0", "always on top twice stores 0");
  Check(!ButtonPressed(zone, CMD_ON_TOP), "the toolbar button shows released");
  Check(!TopMost(zone), "the window is no longer topmost");
  SysCommand(zone, SYS_ON_TOP);
  Pause(500);
  CheckEqual(IniValue("ontop"), "1", "the system menu item toggles too");
  SysCommand(zone, SYS_ON_TOP);
  Pause(500);
  CheckEqual(IniValue("ontop"), "0", "and back");

  RECT frame{};
  GetWindowRect(zone, &frame);
  POINT origin{0, 0};
  ClientToScreen(zone, &origin);
  // The frame is offset by the client origin's distance from its outer corner, so the client
  // origin lands on (1200, 300); with a border of 4 and a top band of 23 pixels the frame goes to
  // (1196, 277).
  SetWindowPos(zone, nullptr, 1200 - (origin.x - frame.left), 300 - (origin.y - frame.top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pause(500);
  POINT moved{0, 0};
  ClientToScreen(zone, &moved);
  Check(moved.x == 1200 && moved.y == 300, "client origin moved to (1200, 300)");
  CheckEqual(IniValue("ZX"), "-4", "ZX stored");
  CheckEqual(IniValue("ZY"), "277", "ZY stored");
  CloseDropZone(zone, process);

  // The next start puts the window's outer corner at the stored place, 370 x 200, and
  // keeps it on top when "ontop" says so.
  WriteIni("ontop", "1");
  zone = StartDropZone(&process);
  if (zone == nullptr) return;
  RECT placed{};
  GetWindowRect(zone, &placed);
  Check(placed.left == -4 && placed.top == 277, "the next start uses the stored position");
  Check(placed.right - placed.left == 370 && placed.bottom - placed.top == 200,
        "the drop zone is 370 x 200");
  Check(TopMost(zone) && ButtonPressed(zone, CMD_ON_TOP), "ontop 1 starts on top, pressed");
  SysCommand(zone, SYS_ON_TOP);
  Pause(500);
  CheckEqual(IniValue("ontop"), "0", "and is switched off again");

  // Ctrl+Q closes the drop zone.
  SetForegroundWindow(zone);
  Pause(300);
  INPUT keys[4] = {};
  // Ctrl down, Q down, Q up, Ctrl up: Q must be pressed and released while Ctrl is held for the
  // key to count as Ctrl+Q.
  const WORD sequence[4][2] = {{VK_CONTROL, 0}, {'Q', 0}, {'Q', KEYEVENTF_KEYUP},
                               {VK_CONTROL, KEYEVENTF_KEYUP}};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = sequence[i][0];
    keys[i].ki.dwFlags = sequence[i][1];
  }
  SendInput(4, keys, sizeof(INPUT));
  Check(WaitForExit(process, 10000), "Ctrl+Q closes the drop zone");
}

// Three phases: Install 1 writes nothing at start, the setup's Registration button writes keys on
// demand, and Install 0 writes every row at start-up.
void Registration() {
  // Install 1: nothing is written.
  RemoveOwnKeys();
  WriteIni("Install", "1");
  HANDLE process = nullptr;
  HWND zone = StartDropZone(&process);
  if (zone == nullptr) return;
  CheckEqual(ClassValue("Brivana\\shell\\open\\command"), "<missing>",
             "with Install 1 no key is written");
  CheckEqual(ClassValue(".bvz"), "<missing>", "with Install 1 .bvz stays unknown");
  CloseDropZone(zone, process);

  // The setup's Registration button writes the rows on demand.
  zone = StartDropZone(&process);
  if (zone == nullptr) return;
  HWND setup = OpenSetup(zone);
  if (setup != nullptr) {
    Click(setup, IDC_REGISTRATION);
    Pause(500);
    // The open command is the program's path followed by " %1", the same string the Install 0 rows
    // expect.
    CheckEqual(ClassValue("Brivana\\shell\\open\\command"), run.program + " %1",
               "the Registration button writes the keys");
    CloseDialog(setup, "the setup dialog");
  }
  CloseDropZone(zone, process);

  // Install 0: every row is written at start-up.
  RemoveOwnKeys();
  WriteIni("Install", "0");
  zone = StartDropZone(&process);
  if (zone == nullptr) return;
  const std::string open = run.program + " %1";
  const std::string system = SystemDirectory();
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"brivanaexplorer", "archive file"},
      {".bvz", "Brivana"},
      {".gz", "Brivana"},
      {".tgz", "Brivanaexplorer"},
      {".z", "Brivana"},
      {".taz", "Brivanaexplorer"},
      {".tar", "Brivanaexplorer"},
      {".zip", "Brivanaexplorer"},
      {".spt", "Brivana"},
      {".arj", "Brivanaexplorer"},
      {"Brivana\\shell\\open\\command", open},
      {"brivanaexplorer\\shell\\open\\command", open},
      {"Directory\\shell\\Brivana\\command", open},
      {"Directory\\shell\\Brivana", "Brivana Directory"},
      {"*\\shell\\openas\\command", system + "\\rundll32.exe shell32.dll,OpenAs_RunDLL %1 "},
      {"*\\shell\\Brivana\\command", open},
      {"*\\shell\\Brivana", "Brivana file"},
      {"Brivanaexplorer\\DefaultIcon", system + "\\shell32.dll,3"},
      {"Brivana\\DefaultIcon", run.program + ",0"},
  };
  // Each row is checked on its own, so one wrong value does not hide the others.
  for (const auto& [key, value] : rows) CheckEqual(ClassValue(key), value, "registry " + key);
  // Rows 1 and 2 name the same key in two spellings; the last write wins.
  CheckEqual(ClassValue("Brivana"), "Compressed file", "registry Brivana");
  Check(NoDialogFor("test", 300), "no registry failure box");
  CloseDropZone(zone, process);
}

void HelpAndAbout() {
  WriteIni("Install", "1");
  HANDLE process = nullptr;
  HWND zone = StartDropZone(&process);
  if (zone == nullptr) return;

  // Help, about and setup are each reached both by toolbar command and through the system menu, so
  // both routes are checked.
  Command(zone, CMD_HELP);
  HWND help = WaitForDialog("Brivana help", 10000);
  if (Check(help != nullptr, "the help command shows our help")) {
    Check(ControlText(help, IDC_HELP_TEXT).find("Drop files or directories") != std::string::npos,
          "the help shows the contents page");
    Screenshot("help");
    CloseDialog(help, "the help window");
  }
  SysCommand(zone, SYS_HELP);
  help = WaitForDialog("Brivana help", 10000);
  if (Check(help != nullptr, "the system menu's help shows it too")) CloseDialog(help, "help");

  Command(zone, CMD_ABOUT);
  HWND about = WaitForDialog("About Brivana", 10000);
  if (Check(about != nullptr, "the about box opens")) {
    Screenshot("about");
    CloseDialog(about, "the about box");
  }

  SysCommand(zone, SYS_ABOUT);
  about = WaitForDialog("About Brivana", 10000);
  if (Check(about != nullptr, "the system menu's about opens it too")) CloseDialog(about, "about");

  SysCommand(zone, SYS_SETUP);
  HWND setup = WaitForDialog(kSetupCaption, 10000);
  if (Check(setup != nullptr, "the system menu's setup entry opens the setup dialog")) {
    Click(setup, IDC_SETUP_HELP);
    help = WaitForDialog("Brivana help", 10000);
    if (Check(help != nullptr, "the setup's help button shows help")) {
      // Position 0 requires the help text to begin with the setup page, stricter than the contents
      // check above, which only needs the phrase somewhere in the text.
      Check(ControlText(help, IDC_HELP_TEXT).find("The setup dialog") == 0,
            "the setup's help shows the setup page");
      CloseDialog(help, "help");
    }
    CloseDialog(setup, "the setup dialog");
  }
  CloseDropZone(zone, process);
}

}  // namespace scenarios

// The explorer window's own furniture: the TAR-only toolbar buttons across archives opened
// one after another, its help, the status parts and the destination button in a narrow
// window; and paths with blanks: an installation and a temporary directory holding one.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "driver_support.h"
#include "explorer_support.h"
#include "scenarios.h"

namespace scenarios {
namespace {

using namespace driver;

constexpr int kCmdCompressTar = 2628, kCmdHelp = 2629, kCmdOpen = 2631, kCmdView = 2633,
              kCmdSaveDrive = 2634;
constexpr int kCmdExplorerRequest = 1002;  // the drop zone's button
constexpr int kHelpText = 7001;
constexpr const char* kViewerRecord = "viewed.txt";

bool Hidden(HWND window, int command) {
  return SendMessageA(GetDlgItem(window, kToolbarId), TB_ISBUTTONHIDDEN, command, 0) != 0;
}

void CheckTarOnlyButtons(HWND window, bool shown, const std::string& kind) {
  Check(Hidden(window, kCmdCompressTar) != shown && Hidden(window, kCmdSaveDrive) != shown,
        kind + (shown ? ": the TAR-only buttons show" : ": the TAR-only buttons are hidden"));
}

// Opens `archive` in the running explorer with its Open command.
void OpenInWindow(HWND window, const std::string& archive) {
  Command(window, kCmdOpen);
  HWND open = WaitForDialog(kOpenTitle, 10000);
  if (!Check(open != nullptr, "Open asks for an archive")) return;
  SetControlText(open, kFileNameCombo, archive);
  Click(open, IDOK);
  WaitForClose(open, 5000);
  WaitForCaption(window, ExplorerCaption(archive, ""));
}

// The destination button lies after the toolbar's last shown button and inside the window.
void CheckDestinationButton(HWND window, const std::string& when) {
  HWND toolbar = GetDlgItem(window, kToolbarId);
  RECT button{};
  GetWindowRect(GetDlgItem(toolbar, kDestinationButtonId), &button);
  RECT client{};
  GetClientRect(window, &client);
  POINT right_edge{client.right, 0};
  ClientToScreen(window, &right_edge);
  Check(button.right <= right_edge.x && button.right > button.left,
        when + ": the destination button ends inside the window");
}

// Status parts 1 and 2 hold their whole texts.
void CheckStatusParts(HWND window, const std::string& kind) {
  CheckStatusTextsFit(GetDlgItem(window, kStatusId), {1, 2}, kind);
}

std::string ViewerPath() {
  return Work("my viewer\\view er.exe");
}

}  // namespace

void ExplorerToolbar() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  HANDLE process = nullptr;
  const std::string tar = Work("sample.tar");
  HWND window = OpenExplorer(tar, &process);
  if (window == nullptr) return;
  WaitForCaption(window, ExplorerCaption(tar, ""));
  CheckTarOnlyButtons(window, true, "TAR");
  CheckDestinationButton(window, "TAR");
  CheckStatusParts(window, "TAR");
  Screenshot("tar");

  const std::string zip = Work("sample.zip");
  OpenInWindow(window, zip);
  CheckTarOnlyButtons(window, false, "ZIP");
  CheckDestinationButton(window, "ZIP");
  CheckStatusParts(window, "ZIP");
  Screenshot("zip");
  OpenInWindow(window, Work("sample.arj"));
  CheckTarOnlyButtons(window, false, "ARJ");
  CheckStatusParts(window, "ARJ");
  OpenInWindow(window, tar);
  CheckTarOnlyButtons(window, true, "TAR again");

  // The explorer's help is its own page.
  Command(window, kCmdHelp);
  HWND help = WaitForDialog("Brivana help", 10000);
  if (Check(help != nullptr, "the explorer's help opens")) {
    const std::string text = ControlText(help, kHelpText);
    Check(text.rfind("Brivana Explorer\r\n", 0) == 0 &&
              text.find("ZIP and ARJ archives are read-only") != std::string::npos,
          "the help shows the explorer's page: " + text.substr(0, 40));
    Screenshot("help");
    Command(help, IDOK);
    WaitForClose(help, 5000);
  }

  // A narrow window keeps the destination button inside; a long destination shows its end.
  SetDestination(window, Work("a folder with a rather long name\\and deeper still\\Extracted"));
  SetWindowPos(window, nullptr, 0, 0, 300, 420, SWP_NOMOVE | SWP_NOZORDER);
  Pause(300);
  RECT r{};
  GetWindowRect(window, &r);
  Log("note the narrow window is " + std::to_string(r.right - r.left) + " pixels wide");
  CheckDestinationButton(window, "narrow window");
  Screenshot("narrow");
  CloseExplorer(window, process);
}

void PathsWithBlanks() {
  // Our program runs from a folder with a blank (the runner puts it there), the temporary
  // directory has one, and so does the viewer's folder.
  Check(run.work.find(' ') != std::string::npos, "the installation folder holds a blank");
  const std::string temp = Work("temp dir");
  CreateDirectoryA(temp.c_str(), nullptr);
  SetEnvironmentVariableA("TMP", temp.c_str());
  SetEnvironmentVariableA("TEMP", temp.c_str());
  CreateDirectoryA(Work("my viewer").c_str(), nullptr);
  std::array<char, MAX_PATH> self{};
  GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size()));
  Check(CopyFileA(self.data(), ViewerPath().c_str(), FALSE) != 0, "the viewer is in place");
  WriteIni("viewver", ViewerPath().c_str());
  HWND zone = StartZone();
  if (zone == nullptr) return;

  // A dropped archive opens the explorer, started with our own path.
  const std::string tar = Work("sample.tar");
  Check(DropFiles(FindWindowExA(zone, nullptr, "ListBox", nullptr), {tar}),
        "a drop of an archive is taken");
  HWND window = WaitForWindow(kExplorerClass, nullptr, 15000);
  if (Check(window != nullptr, "the dropped archive opens the explorer")) {
    WaitForCaption(window, ExplorerCaption(tar, ""));
    // View hands the member's path in the explorer's work folder to the viewer as one
    // argument.
    OnItem(window, "top.txt", kCmdView);
    const std::string record = Work("my viewer\\") + kViewerRecord;
    const DWORD start = GetTickCount();
    while (!Exists(record) && GetTickCount() - start < 10000) Pause(100);
    Pause(300);
    CheckEqual(Lower(ReadText(record)),
               Lower("arguments 1\n" + temp + "\\brivana\\top.txt\ntop of the tree\n"),
               "View opens the member in the viewer");
    PostMessageA(window, WM_CLOSE, 0, 0);
    WaitForClose(window, 10000);
  }

  // The drop zone's explorer request starts the explorer with our own path too.
  Command(zone, kCmdExplorerRequest);
  HWND open = WaitForDialog(kOpenTitle, 15000);
  if (Check(open != nullptr, "the explorer request starts the explorer")) {
    Command(open, IDCANCEL);
    WaitForClose(open, 5000);
  }
}

// Started as "view er.exe": the viewer of PathsWithBlanks. It writes how many arguments it
// got, the first, and the text of the file it names, beside itself.
bool RecordAsViewer(int argc, char** argv) {
  std::array<char, MAX_PATH> self{};
  GetModuleFileNameA(nullptr, self.data(), static_cast<DWORD>(self.size()));
  std::string folder = self.data();
  if (!EndsWith(Lower(folder), "\\view er.exe")) return false;
  folder.resize(folder.rfind('\\') + 1);
  const std::string first = argc > 1 ? argv[1] : "";
  WriteText(folder + kViewerRecord + ".part",
            "arguments " + std::to_string(argc - 1) + "\n" + first + "\n" + ReadText(first));
  MoveFileA((folder + kViewerRecord + ".part").c_str(), (folder + kViewerRecord).c_str());
  return true;
}

}  // namespace scenarios

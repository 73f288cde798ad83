// Start-up roles, forwarding and drops, names in any script.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "driver_support.h"
#include "resources/resource_ids.h"
#include "scenarios.h"
#include "platform/drop_block.h"

namespace scenarios {
namespace {

using namespace driver;

constexpr const char* kRunningText =
    "Brivana message :\nAnother Brivana session is already running \n\n* Drag the files on his "
    "window\n\n* Or click on the right mouse button \nIn an explorer\n\n* or click on the right "
    "mouse button\non the Brivana icon of the task bar\n\nto treat them .\n";
constexpr const char* kCloseRefused =
    "Brivana message :\nWork in progress !\nWait for the Zip End\nBefore to drop another "
    "files\nThank you";
constexpr const char* kDropRefused =
    "Brivana message :\nWork in progress !\nWait for the Zip End\nBefore to drop another "
    "files\nThank youTravail en cours !\n";

std::string MakeFile(const std::string& name, const std::string& bytes) {
  const std::string path = run.work + "\\" + name;
  WriteText(path, bytes);
  return path;
}

bool AnyLineHolds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// Records whether the list names `path`, showing the list when it does not.
bool CheckTreated(const std::vector<std::string>& lines, const std::string& path,
                  const std::string& what) {
  const bool ok = Check(AnyLineHolds(lines, path), what);
  if (!ok) {
    for (const std::string& line : lines) Log("     list: " + line);
  }
  return ok;
}

// Waits until the list names `path` and shows the run's summary (the run has ended).
std::vector<std::string> WaitForTreated(HWND zone, const std::string& path) {
  const DWORD start = GetTickCount();
  std::vector<std::string> lines;
  do {
    lines = ListLines(zone);
    if (AnyLineHolds(lines, path) && AnyLineHolds(lines, "total ")) break;
    Pause(50);
  } while (GetTickCount() - start < 10000);
  return lines;
}

// The log of one compressed file: its input line, its output line, the output on disk and
// the input gone (destroy is on by default).
void CheckCompressed(const std::vector<std::string>& lines, const std::string& path) {
  CheckEqual(lines.size() > 0 ? lines[0] : "", "ZIP  :" + path, "input line of " + path);
  CheckEqual(lines.size() > 1 ? lines[1] : "", "To   :" + path + ".bvz", "output line");
  Check(GetFileAttributesA((path + ".bvz").c_str()) != INVALID_FILE_ATTRIBUTES,
        "the compressed file exists");
  Check(GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES, "the input is gone");
}

// The explorer's ZIP reader tells about a damaged ZIP before its window shows.
void CloseZipReadError() {
  HWND box = WaitForDialog("Brivana_ZIP error", 15000);
  if (Check(box != nullptr, "the damaged ZIP's read error is shown")) Command(box, IDOK);
}

HWND StartDropZone(const std::string& argument) {
  WriteIni("Install", "1");  // these scenarios leave the registry alone
  Start(argument);
  HWND zone = DropZone();
  Check(zone != nullptr, "the drop zone window appears");
  return zone;
}

// Hands names to the drop zone as the platform's drop list, the way a second start does.
bool SendDrop(HWND zone, const std::vector<std::string>& names) {
  std::vector<std::uint8_t> block = host::BuildDropBlock(names);
  COPYDATASTRUCT data{};
  data.dwData = host::kForwardedDropTag;
  data.cbData = static_cast<DWORD>(block.size());
  data.lpData = block.data();
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(zone, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_NORMAL, 20000, &result) != 0 && result != 0;
}

}  // namespace

void StartupRoles() {
  const std::string first = MakeFile("first.txt", "first file of the drop zone\n");
  HANDLE first_process = nullptr;
  WriteIni("Install", "1");
  first_process = Start(first);
  HWND zone = DropZone();
  if (!Check(zone != nullptr, "first start opens the drop zone")) return;
  const auto first_lines = WaitForTreated(zone, first);
  if (CheckTreated(first_lines, first, "first start treats its file")) {
    CheckCompressed(first_lines, first);
  }
  Check(!WaitForExit(first_process, 500), "the drop zone stays open after its file");
  Screenshot("first_start");

  const std::string second = MakeFile("second.txt", "handed over by a second start\n");
  DWORD code = 99;
  HANDLE forwarder = Start(second);
  Check(WaitForExit(forwarder, 15000, &code) && code == 0, "second start with a file ends at once");
  const auto second_lines = ListLines(zone);
  if (CheckTreated(second_lines, second, "the running drop zone treated the forwarded file")) {
    CheckCompressed(second_lines, second);
  }
  Check(NoDialogFor("Brivana Message ", 300), "the forwarder shows nothing");

  HANDLE plain = Start("");
  HWND box = WaitForDialog("Brivana Message ", 10000);
  if (Check(box != nullptr, "second start without argument shows the running-session box")) {
    CheckEqual(BoxText(box), kRunningText, "running-session box text");
    Screenshot("running_session_box");
    Command(box, IDOK);
  }
  Check(WaitForExit(plain, 10000), "second start without argument ends after its box");

  const std::string zip = MakeFile("archive.zip", std::string("PK\x03\x04", 4) + "not more");
  HANDLE explorer = Start(zip);
  CloseZipReadError();
  HWND explorer_window = WaitForWindow("BRIVANAEXPLORER", nullptr, 15000);
  Check(explorer_window != nullptr, "second start with a ZIP opens the explorer");
  Screenshot("explorer_on_bad_zip");
  if (explorer_window != nullptr) PostMessageA(explorer_window, WM_CLOSE, 0, 0);
  Check(WaitForExit(explorer, 15000, &code) && code == 0, "the explorer ends cleanly");
  Check(IsWindow(zone) && !WaitForExit(first_process, 0), "the first drop zone keeps running");
  Check(!AnyLineHolds(ListLines(zone), zip), "the ZIP was not handed to the drop zone");

  // The explorer button starts a new process with the explorer's request; it must not be
  // taken for a second drop zone.
  Command(zone, CMD_EXPLORER);
  HWND open = WaitForDialog("Look for Archive or enter name to create a new TAR one", 15000);
  if (Check(open != nullptr, "the explorer request asks for an archive")) {
    Command(open, IDCANCEL);
    Check(WaitForClose(open, 10000), "cancelling it ends that explorer");
  }
  Check(NoDialogFor("Brivana Message ", 2000), "the explorer request shows no session box");
  Check(IsWindow(zone) && !WaitForExit(first_process, 0), "the drop zone keeps running");

  PostMessageA(zone, WM_CLOSE, 0, 0);
  Check(WaitForExit(first_process, 10000, &code) && code == 0, "closing the drop zone ends it");
}

void Drops() {
  HWND zone = StartDropZone("");
  if (zone == nullptr) return;
  const std::vector<std::string> names = {MakeFile("one.txt", "1\n"), MakeFile("two.txt", "2\n"),
                                          MakeFile("three.txt", "3\n")};
  HWND list = FindWindowExA(zone, nullptr, "ListBox", nullptr);
  Check(DropFiles(list, names), "a drop of three files from the desktop is taken");
  // Every file of the drop is logged, in the order of the drop, and one summary totals them.
  const auto lines = WaitForTreated(zone, names[2]);
  std::vector<std::string> file_lines;
  for (const std::string& line : lines) {
    if (line.rfind("ZIP  :", 0) == 0 || line.rfind("To   :", 0) == 0) file_lines.push_back(line);
  }
  std::vector<std::string> expected;
  for (const std::string& name : names) {
    expected.push_back("ZIP  :" + name);
    expected.push_back("To   :" + name + ".bvz");
  }
  Check(file_lines == expected, "every dropped file is logged, in the order of the drop");
  Check(AnyLineHolds(lines, "total    3 files,"), "the summary totals the three files");
  for (const std::string& name : names) {
    Check(ReadText(name + ".bvz").size() > 0, "each dropped file is compressed: " + name);
  }
  // The window's room grows with the dpi: a whole log and whole status texts at any dpi.
  RECT list_client{};
  GetClientRect(list, &list_client);
  const LRESULT line_height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
  Check(line_height > 0 && list_client.bottom / line_height >= 5, "the log shows five lines");
  CheckStatusTextsFit(FindWindowExA(zone, nullptr, STATUSCLASSNAMEA, nullptr), {0, 1}, "drop zone");
  Screenshot("after_three_drops");

  // Twenty files at once, dropped in an order that is not the names': they are treated on
  // the workers together, and the log still follows the drop.
  std::vector<std::string> many;
  for (int i = 19; i >= 0; --i) {
    char name[32];
    std::snprintf(name, sizeof name, "many%02d.txt", i);
    many.push_back(MakeFile(name, std::string(static_cast<std::size_t>(i) * 4000 + 1, 'a' + i % 26)));
  }
  Check(DropFiles(list, many), "a drop of twenty files is taken");
  const auto many_lines = WaitForTreated(zone, many.back());
  std::vector<std::string> many_file_lines;
  for (const std::string& line : many_lines) {
    if (line.rfind("ZIP  :", 0) == 0 || line.rfind("To   :", 0) == 0)
      many_file_lines.push_back(line);
  }
  std::vector<std::string> many_expected;
  for (const std::string& name : many) {
    many_expected.push_back("ZIP  :" + name);
    many_expected.push_back("To   :" + name + ".bvz");
  }
  Check(many_file_lines == many_expected, "twenty files are logged in the order of the drop");
  Check(AnyLineHolds(many_lines, "total   20 files,"), "the summary totals the twenty files");
  for (const std::string& name : many) {
    const std::size_t size = ReadText(name + ".bvz").size();
    const bool input_gone = GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES;
    Check(size > 0 && size < 200 && input_gone, "each of the twenty is compressed: " + name);
  }

  // A dropped directory is walked (recursif is on by default).
  const std::string folder = run.work + "\\folder";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string inner = MakeFile("folder\\inner.txt", "inside a folder\n");
  Check(DropFiles(list, {folder}), "a dropped directory is taken");
  WaitForTreated(zone, inner);
  Check(ReadText(inner + ".bvz").size() > 0, "the file inside the dropped directory is compressed");

  // A dropped archive goes to an explorer process; the drop zone's log stays as it was.
  const std::string zip = MakeFile("dropped.zip", std::string("PK\x03\x04", 4) + "rest");
  const auto before_archive = ListLines(zone);
  Check(SendDrop(zone, {zip}), "a dropped archive is taken");
  Check(ListLines(zone) == before_archive, "a dropped archive writes no log");
  Check(ReadText(zip).size() == 8, "the archive is untouched");
  CloseZipReadError();
  HWND dropped_explorer = WaitForWindow("BRIVANAEXPLORER", nullptr, 15000);
  if (Check(dropped_explorer != nullptr, "the dropped archive opens in an explorer")) {
    PostMessageA(dropped_explorer, WM_CLOSE, 0, 0);
    Check(WaitForClose(dropped_explorer, 10000), "that explorer closes");
  }

  // A file handed over by a second start while the open-file dialog holds the drop zone is
  // refused and changes nothing (the dialog disables the window for drops from the desktop).
  SysCommand(zone, SYS_OPEN_FILE);
  HWND open = WaitForDialog("Look for Brivana file", 10000);
  if (!Check(open != nullptr, "the open-file dialog appears")) return;
  const std::string late = MakeFile("late.txt", "late\n");
  HANDLE forwarder = Start(late);
  HWND box = WaitForDialog("Attention !", 10000);
  if (Check(box != nullptr, "a drop during work shows the work-in-progress box")) {
    CheckEqual(BoxText(box), kDropRefused, "work-in-progress box text");
    Screenshot("work_in_progress");
    Command(box, IDOK);
  }
  Check(WaitForExit(forwarder, 10000), "the refused forwarder ends");
  Command(open, IDCANCEL);
  Check(WaitForClose(open, 5000), "the open-file dialog closes");
  const auto after = ListLines(zone);
  CheckEqual(after.empty() ? "" : after.back(), before_archive.empty() ? "" : before_archive.back(),
             "the refused drop left the list as it was");
  Check(!AnyLineHolds(after, late), "the refused file was not treated");
  Check(ReadText(late) == "late\n", "the refused file is untouched");

  // So is one handed over while the replace question of an earlier item is open.
  const std::string taken = MakeFile("taken.txt", "new contents\n");
  WriteText(taken + ".bvz", "an earlier output");
  HANDLE asking = Start(taken);
  HWND question = WaitForDialog("Brivana question", 10000);
  if (!Check(question != nullptr, "an existing output brings the replace question")) return;
  HANDLE second = Start(late);
  box = WaitForDialog("Attention !", 10000);
  if (Check(box != nullptr, "a drop during the question shows the work-in-progress box")) {
    CheckEqual(BoxText(box), kDropRefused, "work-in-progress box text");
    Screenshot("work_in_progress_during_question");
    Command(box, IDOK);
  }
  Check(WaitForExit(second, 10000), "the refused forwarder ends");
  PostMessageA(zone, WM_CLOSE, 0, 0);
  box = WaitForDialog("Attention !", 10000);
  if (Check(box != nullptr, "closing during the question is refused")) {
    CheckEqual(BoxText(box), kCloseRefused, "close refusal text");
    Command(box, IDOK);
    Check(WaitForClose(box, 5000), "the close refusal box goes");
  }
  Check(IsWindow(zone) != FALSE, "the drop zone is still open");
  Command(question, IDNO);
  Check(WaitForExit(asking, 10000), "the first forwarder ends after its question");
  CheckEqual(ReadText(taken + ".bvz"), "an earlier output", "No keeps the existing output");
  Check(ReadText(late) == "late\n" &&
            GetFileAttributesA((late + ".bvz").c_str()) == INVALID_FILE_ATTRIBUTES,
        "the file refused during the question is untouched");
}

void FirstStartQuestion() {
  // The drop zone's own file asks before replacing; a forwarded drop meanwhile is refused.
  const std::string own = MakeFile("own.txt", "own file\n");
  WriteText(own + ".bvz", "kept");
  WriteIni("Install", "1");
  HANDLE zone_process = Start(own);
  HWND question = WaitForDialog("Brivana question", 10000);
  if (!Check(question != nullptr, "the start-up file brings the replace question")) return;
  const std::string other = MakeFile("other.txt", "other\n");
  HANDLE forwarder = Start(other);
  HWND box = WaitForDialog("Attention !", 10000);
  if (Check(box != nullptr, "a forwarded file during the start-up question is refused")) {
    CheckEqual(BoxText(box), kDropRefused, "work-in-progress box text");
    Command(box, IDOK);
  }
  Check(WaitForExit(forwarder, 10000), "the refused forwarder ends");
  Command(question, IDYES);
  HWND zone = DropZone();
  const auto lines = WaitForTreated(zone, own);
  CheckCompressed(lines, own);
  Check(ReadText(own + ".bvz") != "kept", "Yes replaced the earlier output");
  Check(ReadText(other) == "other\n", "the refused file is untouched");
  PostMessageA(zone, WM_CLOSE, 0, 0);
  Check(WaitForExit(zone_process, 10000), "the drop zone ends");
}

namespace {

constexpr const char* kKeyCaption = " crypting key Brivana";

bool Masked(HWND dialog, int id) {
  return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & ES_PASSWORD) != 0;
}

LRESULT FieldLimit(HWND dialog, int id) {
  return SendMessageA(GetDlgItem(dialog, id), EM_GETLIMITTEXT, 0, 0);
}

// The dialog that asks for the key to encipher with (the one with two key fields).
HWND WaitForEncipherKeyDialog() {
  HWND dialog = WaitForDialog(kKeyCaption, 10000);
  return dialog != nullptr && GetDlgItem(dialog, IDC_NEW_KEY_AGAIN) != nullptr ? dialog : nullptr;
}

// Types `key` and `again` into the encipher key dialog and presses OK; returns the text of
// the refusal box it brings, closed, or "" when the dialog took the key and closed.
std::string OfferKey(HWND dialog, const std::string& key, const std::string& again) {
  SetControlText(dialog, IDC_NEW_KEY_TEXT, key);
  SetControlText(dialog, IDC_NEW_KEY_AGAIN, again);
  Click(dialog, IDOK);
  HWND box = WaitForDialog("Brivana error", 3000);
  if (box == nullptr) return "";
  const std::string text = BoxText(box);
  Command(box, IDOK);
  WaitForClose(box, 5000);
  return text;
}

}  // namespace

void KeyDialog() {
  HWND zone = StartDropZone("");
  if (zone == nullptr) return;
  Command(zone, CMD_SETUP);
  HWND setup = WaitForDialog("Brivana Setup", 10000);
  if (!Check(setup != nullptr, "the setup dialog opens")) return;
  Check(IsChecked(setup, IDC_ALWAYS_ASK_KEY), "\"Always ask for the key\" starts ticked");
  Click(setup, IDC_ENCRYPT);
  SetControlText(setup, IDC_KEY, "Open Sesame");
  Click(setup, IDOK);
  Check(WaitForClose(setup, 5000), "the setup dialog closes");

  // With the box ticked, a dropped file asks for its key before anything is written.
  const std::string text = "a text worth enciphering, long enough to be enciphered past its "
                           "first sixty-eight bytes, which stay clear\n";
  const std::string secret = MakeFile("secret.txt", text);
  const std::string sealed = secret + ".bvz";
  HANDLE forwarder = Start(secret);
  HWND ask = WaitForEncipherKeyDialog();
  if (Check(ask != nullptr, "a file to encipher asks for its key")) {
    CheckEqual(ControlText(ask, IDC_NEW_KEY_FILE), secret, "the key dialog names the file");
    Check(Masked(ask, IDC_NEW_KEY_TEXT) && Masked(ask, IDC_NEW_KEY_AGAIN),
          "both key fields are masked");
    Check(FieldLimit(ask, IDC_NEW_KEY_TEXT) == 29 && FieldLimit(ask, IDC_NEW_KEY_AGAIN) == 29,
          "both key fields take 29 characters at most");
    Check(GetWindowTextLengthA(GetDlgItem(ask, IDC_NEW_KEY_TEXT)) == 0,
          "the key is not offered: the user chooses it");
    Check(GetFileAttributesA(sealed.c_str()) == INVALID_FILE_ATTRIBUTES,
          "nothing is written while the key is asked");
    Screenshot("encipher_key_dialog");
    CheckEqual(OfferKey(ask, "Chosen Key", "Chosen Kez"),
               "The two keys differ:\ntype the same key twice.", "two different keys are refused");
    const std::string long_key(30, 'k');
    Check(OfferKey(ask, long_key, long_key).find("at most 29 characters") != std::string::npos,
          "a key longer than 29 characters is refused, naming the limit");
    Check(IsWindow(ask) != FALSE, "the dialog stays for another try");
    CheckEqual(OfferKey(ask, "Chosen Key", "Chosen Key"), "", "the same key twice is taken");
  }
  Check(WaitForExit(forwarder, 15000), "the forwarder ends after the compression");
  Check(ReadText(sealed).size() > 68, "the enciphered file is written");

  forwarder = Start(sealed);
  HWND key = WaitForDialog(kKeyCaption, 10000);
  if (Check(key != nullptr, "restoring an enciphered file asks for the key")) {
    CheckEqual(ControlText(key, IDC_KEY_FILE), sealed, "the key dialog names the file");
    Check(Masked(key, IDC_KEY_TEXT), "the restore's key field is masked");
    Check(FieldLimit(key, IDC_KEY_TEXT) == 29, "the restore's key field takes 29 at most");
    Screenshot("key_dialog");
    Click(key, IDOK);  // it offers the key chosen for the compression
  }
  Check(WaitForExit(forwarder, 15000), "the forwarder ends after the restore");
  CheckEqual(ReadText(secret), text, "the chosen key restores the file");

  // Cancelling the key compresses nothing and keeps the input.
  forwarder = Start(secret);
  ask = WaitForEncipherKeyDialog();
  if (Check(ask != nullptr, "the key is asked again for the next drop")) Click(ask, IDCANCEL);
  Check(WaitForExit(forwarder, 15000), "the forwarder ends after the cancel");
  std::vector<std::string> lines = ListLines(zone);
  CheckEqual(lines.size() > 1 ? lines[0] + "|" + lines[1] : "",
             "ZIP  :" + secret + "|No key given : nothing compressed .",
             "a cancelled key says that nothing was compressed");
  Check(AnyLineHolds(lines, "total    0 files"), "a cancelled key counts no file");
  Check(GetFileAttributesA(sealed.c_str()) == INVALID_FILE_ATTRIBUTES,
        "a cancelled key writes nothing");
  CheckEqual(ReadText(secret), text, "a cancelled key keeps the input");

  // Unticked, the setup's key enciphers without a question.
  Command(zone, CMD_SETUP);
  setup = WaitForDialog("Brivana Setup", 10000);
  if (Check(setup != nullptr, "the setup dialog opens again")) {
    Click(setup, IDC_ALWAYS_ASK_KEY);
    Click(setup, IDOK);
    Check(WaitForClose(setup, 5000), "the setup dialog closes");
  }
  forwarder = Start(secret);
  Check(NoDialogFor(kKeyCaption, 2000), "with the box unticked no key is asked");
  Check(WaitForExit(forwarder, 15000), "the forwarder ends");
  const std::string written = ReadText(sealed);
  Check(written.size() > 68 && (written[3] & 0x20) != 0, "the file is enciphered all the same");

  forwarder = Start(sealed);
  key = WaitForDialog(kKeyCaption, 10000);
  if (Check(key != nullptr, "the key is asked again")) Click(key, IDCANCEL);
  Check(WaitForExit(forwarder, 15000), "the forwarder ends after the cancel");
  lines = ListLines(zone);
  // Only the UNZIP: line and the run's summary: no output line, nothing counted.
  CheckEqual(lines.empty() ? "" : lines[0], "UNZIP:" + sealed, "a cancelled key lists UNZIP:");
  Check(!AnyLineHolds(lines, "To   :"), "a cancelled key lists no output");
  Check(AnyLineHolds(lines, "total    0 files"), "a cancelled key counts no file");
  Check(GetFileAttributesA(secret.c_str()) == INVALID_FILE_ATTRIBUTES,
        "a cancelled key leaves no output");
}

void Progress() {
  HWND zone = StartDropZone("");
  if (zone == nullptr) return;
  std::string text;
  for (unsigned i = 0; text.size() < 24u * 1024 * 1024; ++i) {
    text += "line " + std::to_string(i * 2654435761u) + " of a large text to compress\n";
  }
  const std::string big = MakeFile("large.txt", text);
  HANDLE forwarder = Start(big);
  // The bar is painted into the status bar from its left edge: look for its colour there.
  HWND status = FindWindowExA(zone, nullptr, "msctls_statusbar32", nullptr);
  RECT client{};
  GetClientRect(status, &client);
  POINT probe{3, client.bottom / 2 + 1};
  ClientToScreen(status, &probe);
  HDC screen = GetDC(nullptr);
  bool painted = false;
  const DWORD start = GetTickCount();
  while (!painted && GetTickCount() - start < 20000 && !WaitForExit(forwarder, 0)) {
    painted = GetPixel(screen, probe.x, probe.y) == RGB(200, 40, 40);
    if (!painted) Sleep(20);
  }
  ReleaseDC(nullptr, screen);
  Check(painted, "the progress bar is painted in the drop zone's colour");
  if (painted) Screenshot("progress");
  Check(WaitForExit(forwarder, 60000), "the large file is treated");
  CheckCompressed(ListLines(zone), big);
}

}  // namespace scenarios

namespace scenarios {

// Names outside any one Windows code page reach the drop zone by a drop, by a second start's
// command line and by its open-file dialog, and its outputs keep them (UTF-8 is the ANSI code
// page of brivana.exe and of this driver). run_scenario.sh made the inputs with a copy of
// each in expected\, and checks the compressed and restored files on the Linux side too.
void NamesInAnyScript() {
  WriteIni("destroy", "0");  // the compressed files stay for that check
  HWND zone = StartDropZone("");
  if (zone == nullptr) return;
  const std::string cyrillic = run.work + "\\отчёт.txt";
  const std::string japanese = run.work + "\\テキスト.txt";
  const auto expected = [](const std::string& path) {
    const std::size_t cut = path.rfind('\\');
    return ReadText(run.work + "\\expected" + path.substr(cut));
  };

  HWND list = FindWindowExA(zone, nullptr, "ListBox", nullptr);
  Check(DropFiles(list, {cyrillic}), "a drop of a Cyrillic name is taken");
  auto lines = WaitForTreated(zone, cyrillic);
  if (!CheckEqual(lines.size() > 1 ? lines[1] : "", "To   :" + cyrillic + ".bvz",
                  "the dropped Cyrillic name is compressed under its own name")) {
    return;
  }
  Screenshot("cyrillic_compressed");
  DeleteFileA(cyrillic.c_str());
  Check(DropFiles(list, {cyrillic + ".bvz"}), "its compressed file is dropped");
  lines = WaitForTreated(zone, cyrillic + ".bvz");
  CheckTreated(lines, "To   :" + cyrillic, "it is restored under the Cyrillic name");
  CheckEqual(ReadText(cyrillic), expected(cyrillic), "the restored Cyrillic file's bytes");

  HANDLE forwarder = Start(japanese);
  Check(WaitForExit(forwarder, 15000), "a second start with a Japanese name ends");
  lines = ListLines(zone);
  if (!CheckEqual(lines.size() > 1 ? lines[1] : "", "To   :" + japanese + ".bvz",
                  "the forwarded Japanese name is compressed under its own name")) {
    return;
  }
  DeleteFileA(japanese.c_str());
  SysCommand(zone, SYS_OPEN_FILE);
  HWND open = WaitForDialog("Look for Brivana file", 10000);
  if (!Check(open != nullptr, "the open-file dialog appears")) return;
  SetControlText(open, 1148, japanese + ".bvz");  // the dialog's file-name box
  Click(open, IDOK);
  Check(WaitForClose(open, 5000), "the open-file dialog takes the Japanese name");
  lines = WaitForTreated(zone, japanese + ".bvz");
  CheckTreated(lines, "To   :" + japanese, "the chosen file is restored under its name");
  CheckEqual(ReadText(japanese), expected(japanese), "the restored Japanese file's bytes");
  Screenshot("japanese_restored");
}

}  // namespace scenarios

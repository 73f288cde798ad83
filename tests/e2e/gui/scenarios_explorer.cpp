// The archive explorer's window on archives made by the peer tools (make_archives.sh): its
// items read back from the window's hidden lists and caption, its commands, drops, the
// clipboard, the start with the explorer's request and its own section of the INI file.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver_support.h"
#include "drop_target.h"
#include "explorer_support.h"
#include "explorer/view.h"
#include "scenarios.h"
#include "platform/drop_block.h"

namespace scenarios {
namespace {

using namespace driver;

constexpr const char* kExplorerSection = "brivanaexplorer";
// Passed as the program's argument, it makes the explorer ask for an archive with the kOpenTitle
// dialog instead of opening one.
constexpr const char* kMarker = "/TARFileName0025/";
// Compared character for character with the box's text, line breaks and the blank before the
// second one included.
constexpr const char* kArjLimitation =
    "For the moment brivana is only able to\nList and extract ARJ type file \n\nIf you want to "
    "create an archive :\nCreate a TAR and zip it to TGZ\n";
// The file with a Cyrillic name that zip_made.sh makes for the explorer_zip scenario.
constexpr const char* kCyrillicName = "Отчёт за год.txt";
constexpr int kScrollBarId = 2611;

// Command ids of the explorer window.
constexpr int kCmdExtractSelected = 2621, kCmdExtractAll = 2622,
              kCmdExtractDirectory = 2623, kCmdBigIcons = 2625, kCmdSmallIcons = 2626,
              kCmdEnterDirectory = 2641, kCmdDelete = 2642, kCmdCopy = 2645, kCmdPaste = 2646,
              kCmdSaveDirectories = 2650;

// The files' entry paths, each line ending in one of `names`, in list order; "?" otherwise.
std::vector<std::string> Shown(const std::vector<std::string>& lines,
                               const std::vector<std::string>& names) {
  // Every name is tried and the last match wins. For lines {"d/top.txt","x/other"} and names
  // {"top.txt"}, the result is {"top.txt","?"}.
  std::vector<std::string> shown;
  for (const std::string& line : lines) {
    std::string match = "?";
    for (const std::string& name : names) {
      if (EndsWith(line, name)) match = name;
    }
    shown.push_back(match);
  }
  return shown;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  // {"..","sub"} gives "..,sub"; an empty list gives "", which some checks expect.
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

void EnterDirectory(HWND window, const std::string& archive, const std::string& name,
                    const std::string& prefix) {
  OnItem(window, name, kCmdEnterDirectory);
  // Waiting for the caption makes sure the hidden lists hold the new directory before the caller
  // reads them.
  WaitForCaption(window, ExplorerCaption(archive, prefix));
}

std::string ExplorerIni(const char* key) {
  std::array<char, 512> value{};
  // The "<missing>" default tells a key that was never written apart from one written empty.
  GetPrivateProfileStringA(kExplorerSection, key, "<missing>", value.data(),
                           static_cast<DWORD>(value.size()), IniPath().c_str());
  return value.data();
}

std::vector<std::string> ClipboardFiles() {
  std::vector<std::string> names;
  // Gives an empty list when the clipboard cannot be opened or holds no file list. The clipboard's
  // handle is read and never freed here.
  if (!OpenClipboard(nullptr)) return names;
  if (HANDLE data = GetClipboardData(CF_HDROP)) {
    auto drop = static_cast<HDROP>(data);
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::array<char, MAX_PATH> name{};
      DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size()));
      names.emplace_back(name.data());
    }
  }
  CloseClipboard();
  return names;
}

// A file list on the clipboard, as a file manager puts it there.
bool PutOnClipboard(const std::string& path) {
  // host::BuildDropBlock gives the file-list bytes, which are copied into movable memory as
  // CF_HDROP requires.
  const std::vector<std::uint8_t> block = host::BuildDropBlock({path});
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, block.size());
  if (memory == nullptr) return false;
  std::copy(block.begin(), block.end(), static_cast<std::uint8_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  // EmptyClipboard must come first for SetClipboardData to succeed. Once set, the clipboard owns
  // the memory, so it is freed only on failure.
  const bool ok = SetClipboardData(CF_HDROP, memory) != nullptr;
  CloseClipboard();
  if (!ok) GlobalFree(memory);
  return ok;
}

struct ArchiveCase {
  // The archive's file name in the work folder, and the prefix of its screenshots.
  const char* file;
  const char* shot;
};

// The item's name is drawn as the characters it spells: a name read in a Western code page
// would be drawn as twice as many letters, and a cut name as fewer.
void CheckNameDrawnRight(HWND window, const std::string& name) {
  // The click makes the item selected, so its name is drawn in the highlight colour that
  // DrawnSelectedNameWidth looks for.
  ClickItem(window, IndexOf(window, name));
  const int drawn = DrawnSelectedNameWidth(window, IndexOf(window, name));
  const int expected = ItemNameWidth(name);
  // Two pixels of tolerance allow for edge rounding: 61 drawn against 60 computed passes, 63
  // fails.
  Check(std::abs(drawn - expected) <= 2, "pax: " + name + " is drawn " + std::to_string(drawn) +
                                             " pixels wide, its own letters " +
                                             std::to_string(expected));
}

}  // namespace

void ExplorerBrowse() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  const std::vector<std::string> names = {"top.txt", "readme.txt", "notes.doc", "deep.txt"};
  // The three formats hold the same tree, so every check below expects the same names.
  for (const ArchiveCase& c : {ArchiveCase{"sample.tar", "tar"}, ArchiveCase{"sample.zip", "zip"},
                               ArchiveCase{"sample.arj", "arj"}}) {
    const std::string archive = Work(c.file);
    HANDLE process = nullptr;
    HWND window = OpenExplorer(archive, &process);
    // A format whose window does not open is skipped, so the others are still checked.
    if (window == nullptr) continue;
    const std::string kind = c.file;
    WaitForCaption(window, ExplorerCaption(archive, ""));
    CheckEqual(Joined(Directories(window)), "docs", kind + ": directories at the root");
    CheckEqual(Joined(Shown(FileLines(window), names)), "top.txt", kind + ": files at the root");
    EnterDirectory(window, archive, "docs", "docs/");
    CheckEqual(Joined(Directories(window)), "..,sub", kind + ": directories in docs");
    auto inside = Shown(FileLines(window), names);
    // The order of files within a directory is not checked, only the set, so both sides are sorted
    // first.
    std::sort(inside.begin(), inside.end());
    CheckEqual(Joined(inside), "notes.doc,readme.txt", kind + ": files in docs");
    EnterDirectory(window, archive, "sub", "docs/sub/");
    CheckEqual(Joined(Shown(FileLines(window), names)), "deep.txt", kind + ": files in docs/sub");
    EnterDirectory(window, archive, "..", "docs/");
    Screenshot(std::string(c.shot) + "_big_icons");
    Command(window, kCmdSmallIcons);
    Screenshot(std::string(c.shot) + "_small_icons");
    // Big icons are restored before closing; the next archive then opens in the mode that
    // ClickItem assumes by default.
    Command(window, kCmdBigIcons);
    CloseExplorer(window, process);
  }
}

// A .tar.xz dropped on the drop zone is restored to its TAR, which opens in the explorer.
void ExplorerRestoredTar() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  const std::string compressed = Work("dropped.tar.xz");
  const std::string restored = Work("dropped.tar");
  // The drop goes to the zone's list box, where dropped files are taken.
  HWND list = FindWindowExA(zone, nullptr, "ListBox", nullptr);
  Check(DropFiles(list, {compressed}), "the .tar.xz dropped from the desktop is taken");
  // The explorer is started by the zone after the restore, so the wait is longer and no process
  // handle is kept.
  HWND window = WaitForWindow(kExplorerClass, nullptr, 20000);
  if (!Check(window != nullptr, "the restored TAR opens in the explorer")) return;
  WaitForCaption(window, ExplorerCaption(restored, ""));
  CheckEqual(Joined(Directories(window)), "docs", "directories at the root of the restored TAR");
  CheckEqual(Joined(Shown(FileLines(window), {"top.txt"})), "top.txt",
             "files at the root of the restored TAR");
  // The restored TAR must equal sample.tar byte for byte.
  Check(ReadText(restored) == ReadText(Work("sample.tar")), "the TAR is restored exactly");
  const std::vector<std::string> lines = ListLines(zone);
  Check(std::find(lines.begin(), lines.end(), "UNZIP:" + compressed) != lines.end(),
        "the drop zone lists the restore");
  Check(std::find(lines.begin(), lines.end(), "To   :" + restored) != lines.end(),
        "the drop zone lists the restored TAR");
  Screenshot("restored_tar");
  PostMessageA(window, WM_CLOSE, 0, 0);
  // There is no process handle here, so closing is checked through the window alone.
  Check(WaitForClose(window, 10000), "the explorer closes");
}

void ExplorerClicks() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  HANDLE process = nullptr;
  const std::string archive = Work("sample.tar");
  HWND window = OpenExplorer(archive, &process);
  if (window == nullptr) return;
  // A click below the last item selects the first item shown: "docs", which then opens.
  ClickItem(window, IndexOf(window, "top.txt"));
  const POINT below = ItemPoint(window, 2 * 10, explorer::kBigIcons);
  // The point uses the row of index 20, far below the root's few items, and x = 20 keeps it in the
  // first column.
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, below.y));
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(20, below.y));
  Pause(150);
  Command(window, kCmdEnterDirectory);
  WaitForCaption(window, ExplorerCaption(archive, "docs/"));
  // A double click on a directory item enters it.
  const POINT sub = ItemPoint(window, IndexOf(window, "sub"), explorer::kBigIcons);
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(sub.x, sub.y));
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(sub.x, sub.y));
  // The double click follows a full click, as a real double click does, and posting all three
  // keeps them in order.
  PostMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(sub.x, sub.y));
  WaitForCaption(window, ExplorerCaption(archive, "docs/sub/"));
  Command(window, 2644);  // up
  WaitForCaption(window, ExplorerCaption(archive, "docs/"));
  CloseExplorer(window, process);
}

void ExplorerExtract() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  for (const char* file : {"sample.tar", "sample.zip", "sample.arj"}) {
    const std::string archive = Work(file);
    // "sample." is 7 characters, so "sample.tar" gives the tag "tar", and likewise "zip" and
    // "arj".
    const std::string tag = std::string(file).substr(7);
    HANDLE process = nullptr;
    HWND window = OpenExplorer(archive, &process);
    if (window == nullptr) continue;

    const std::string all = Work("all_" + tag);
    SetDestination(window, all);
    Command(window, kCmdExtractAll);
    // Extraction is not awaited; the files are read after a fixed 500 ms.
    Pause(500);
    CheckEqual(ReadText(all + "\\top.txt"), "top of the tree\n", tag + ": extract all, top.txt");
    CheckEqual(ReadText(all + "\\docs\\readme.txt"), "read me first\n",
               tag + ": extract all, docs\\readme.txt");
    CheckEqual(ReadText(all + "\\docs\\sub\\deep.txt"), "deep inside\n",
               tag + ": extract all, docs\\sub\\deep.txt");

    const std::string one = Work("one_" + tag);
    SetDestination(window, one);
    OnItem(window, "top.txt", kCmdExtractSelected);
    CheckEqual(ReadText(one + "\\top.txt"), "top of the tree\n", tag + ": extract one");
    // Extracting one item must not create the docs directory next to it.
    Check(!Exists(one + "\\docs"), tag + ": extract one writes nothing else");

    const std::string here = Work("dir_" + tag);
    // Extracting the current directory writes under here\docs and must leave out both sub and the
    // root's top.txt.
    EnterDirectory(window, archive, "docs", "docs/");
    SetDestination(window, here);
    Command(window, kCmdExtractDirectory);
    Pause(500);
    CheckEqual(ReadText(here + "\\docs\\readme.txt"), "read me first\n",
               tag + ": extract the directory, readme.txt");
    CheckEqual(ReadText(here + "\\docs\\notes.doc"), "notes\n",
               tag + ": extract the directory, notes.doc");
    Check(!Exists(here + "\\docs\\sub") && !Exists(here + "\\top.txt"),
          tag + ": extract the directory takes only its files");
    CloseExplorer(window, process);
  }
}

void ExplorerPax() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  const std::string archive = Work("pax.tar");
  HANDLE process = nullptr;
  HWND window = OpenExplorer(archive, &process);
  if (window == nullptr) return;
  WaitForCaption(window, ExplorerCaption(archive, ""));
  // No header record shows: only the tree's own directories.
  std::vector<std::string> roots = Directories(window);
  std::sort(roots.begin(), roots.end());
  // Sorting is bytewise on UTF-8, so ASCII "deep" comes first, then Cyrillic, then Japanese.
  CheckEqual(Joined(roots), "deep,отчёты,テキスト", "pax: directories at the root");
  EnterDirectory(window, archive, "отчёты", "отчёты/");
  CheckEqual(Joined(Shown(FileLines(window), {"отчёт.txt"})), "отчёт.txt", "pax: files in отчёты");
  // Checks that the Cyrillic file name is drawn at its own width.
  CheckNameDrawnRight(window, "отчёт.txt");
  // ".." from a first-level directory returns to the root, whose prefix is empty.
  EnterDirectory(window, archive, "..", "");
  EnterDirectory(window, archive, "テキスト", "テキスト/");
  CheckEqual(Joined(Directories(window)), "..,ελληνικά", "pax: directories in テキスト");
  CheckNameDrawnRight(window, "ελληνικά");
  Screenshot("pax_names");
  const std::string all = Work("all_pax");
  SetDestination(window, all);
  Command(window, kCmdExtractAll);
  Pause(500);
  CheckEqual(ReadText(all + "\\отчёты\\отчёт.txt"), "квартальный отчёт\n", "pax: extract all");
  CloseExplorer(window, process);
}

// A ZIP streamed by Python's zipfile, with UTF-8 names, is browsed and extracted under the
// right names (utf8_zip.sh checks the extracted tree from the Linux side as well).
void ExplorerUtf8Zip() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  const std::string archive = Work("utf8.zip");
  HANDLE process = nullptr;
  HWND window = OpenExplorer(archive, &process);
  if (window == nullptr) return;
  const std::vector<std::string> names = {"テキスト.txt", "Ελληνικά.txt", "отчёт.txt"};
  WaitForCaption(window, ExplorerCaption(archive, ""));
  CheckEqual(Joined(Directories(window)), "отчёты", "directories at the root");
  auto files = Shown(FileLines(window), names);
  std::sort(files.begin(), files.end());
  // Bytewise, the Greek name's first byte 0xCE sorts before the Japanese name's 0xE3.
  CheckEqual(Joined(files), "Ελληνικά.txt,テキスト.txt", "files at the root");
  EnterDirectory(window, archive, "отчёты", "отчёты/");
  CheckEqual(Joined(Shown(FileLines(window), names)), "отчёт.txt", "files in отчёты");
  Screenshot("utf8_zip");

  const std::string all = Work("utf8_all");
  SetDestination(window, all);
  Command(window, kCmdExtractAll);
  Pause(500);
  CheckEqual(ReadText(all + "\\отчёты\\отчёт.txt"), "привет\n", "extract all, отчёт.txt");
  CheckEqual(ReadText(all + "\\テキスト.txt"), "テキスト\n", "extract all, テキスト.txt");
  CloseExplorer(window, process);
}

void ExplorerEdit() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  const std::string tar = Work("sample.tar");
  HANDLE process = nullptr;
  HWND window = OpenExplorer(tar, &process);
  if (window == nullptr) return;
  const std::vector<std::string> names = {"top.txt", "readme.txt", "notes.doc", "add1.txt",
                                          "add2.txt", "add3.txt", "pasted.txt"};

  // Copy: the extracted file goes on the clipboard, where this program reads it back.
  OnItem(window, "top.txt", kCmdCopy);
  const auto on_clipboard = ClipboardFiles();
  const std::string copied = on_clipboard.empty() ? "" : on_clipboard.front();
  // The one clipboard file must be the extracted top.txt; its contents are checked next.
  Check(on_clipboard.size() == 1 && EndsWith(copied, "\\top.txt"),
        "copy puts one file named top.txt on the clipboard: " + copied);
  CheckEqual(ReadText(copied), "top of the tree\n", "the clipboard's file holds the entry");

  // Delete in docs: after the second item of a row the selection moves back by one, so a
  // second delete takes the item before it.
  EnterDirectory(window, tar, "docs", "docs/");
  OnItem(window, "notes.doc", kCmdDelete);
  CheckEqual(Joined(Shown(FileLines(window), names)), "readme.txt", "notes.doc is deleted");
  // No item is clicked; this delete acts on the selection the first delete left behind.
  Command(window, kCmdDelete);
  Pause(300);
  CheckEqual(Joined(Shown(FileLines(window), names)), "", "the selection moved to readme.txt");
  CheckEqual(Joined(Directories(window)), "..,sub", "docs keeps its directory");
  Command(window, 2624);  // root
  WaitForCaption(window, ExplorerCaption(tar, ""));

  // Three files dropped from the desktop are added in order, without their directories.
  HWND toolbar = GetDlgItem(window, kToolbarId);
  // The save-directories button is unchecked before its command is sent. The drop below then
  // expects the files at the root, without their directories.
  SendMessageA(toolbar, TB_CHECKBUTTON, kCmdSaveDirectories, FALSE);
  Command(window, kCmdSaveDirectories);
  Check(DropFiles(window, {Work("add1.txt"), Work("add2.txt"), Work("add3.txt")}),
        "a drop of three files is taken");
  const DWORD start = GetTickCount();
  while (FileLines(window).size() < 4 && GetTickCount() - start < 10000) Pause(100);
  CheckEqual(Joined(Shown(FileLines(window), names)), "top.txt,add1.txt,add2.txt,add3.txt",
             "the dropped files follow in drop order");
  Screenshot("tar_after_drop");

  // Paste takes the clipboard's files the same way.
  const std::string pasted = Work("pasted.txt");
  WriteText(pasted, "pasted\n");
  // PutOnClipboard replaces the earlier copy's file list, so paste sees only pasted.txt.
  Check(PutOnClipboard(pasted), "another program puts a file on the clipboard");
  Command(window, kCmdPaste);
  const DWORD paste_start = GetTickCount();
  while (FileLines(window).size() < 5 && GetTickCount() - paste_start < 10000) Pause(100);
  CheckEqual(Joined(Shown(FileLines(window), names)),
             "top.txt,add1.txt,add2.txt,add3.txt,pasted.txt", "the pasted file follows");
  CloseExplorer(window, process);
  // The copied file was a temporary extraction that the explorer removes when it closes.
  Check(!Exists(copied), "closing the explorer deletes the clipboard's temporary file");

  // An ARJ archive is read-only: delete answers with the limitation box.
  const std::string arj = Work("sample.arj");
  // The same handle variable now tracks the second explorer process.
  window = OpenExplorer(arj, &process);
  if (window == nullptr) return;
  OnItem(window, "top.txt", kCmdDelete);
  CheckEqual(AnswerBox("Limitation"), kArjLimitation, "the limitation box for ARJ");
  CheckEqual(Joined(Shown(FileLines(window), names)), "top.txt", "the ARJ view is unchanged");
  CloseExplorer(window, process);
}

void ExplorerZip() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  // "Open" with a new name ending in .zip makes an empty ZIP archive and shows it.
  HANDLE process = Start(kMarker);
  HWND open = WaitForDialog(kOpenTitle, 15000);
  if (!Check(open != nullptr, "the explorer's request asks for an archive")) return;
  const std::string made = Work("made.zip");
  // The typed name does not exist yet; ending in .zip makes a ZIP archive, and the caption is
  // checked with this very path.
  SetControlText(open, kFileNameCombo, made);
  Click(open, IDOK);
  HWND window = WaitForWindow(kExplorerClass, nullptr, 10000);
  if (!Check(window != nullptr, "the explorer window stays")) return;
  WaitForCaption(window, ExplorerCaption(made, ""));
  Check(FileLines(window).empty() && Directories(window).empty(), "the new ZIP archive is empty");

  // Files dropped on it are added, under their own names; a member deleted goes.
  HWND toolbar = GetDlgItem(window, kToolbarId);
  SendMessageA(toolbar, TB_CHECKBUTTON, kCmdSaveDirectories, FALSE);
  Command(window, kCmdSaveDirectories);
  const std::vector<std::string> names = {kCyrillicName, "add1.txt"};
  // Both files are dropped in one drop; the list order after the wait must match the drop order.
  Check(DropFiles(window, {Work(kCyrillicName), Work("add1.txt")}), "a drop of two files");
  const DWORD start = GetTickCount();
  while (FileLines(window).size() < 2 && GetTickCount() - start < 10000) Pause(100);
  CheckEqual(Joined(Shown(FileLines(window), names)), std::string(kCyrillicName) + ",add1.txt",
             "the dropped files are members, the Cyrillic name as it was");
  Screenshot("zip_after_drop");
  OnItem(window, "add1.txt", kCmdDelete);
  const DWORD deleting = GetTickCount();
  while (FileLines(window).size() > 1 && GetTickCount() - deleting < 10000) Pause(100);
  CheckEqual(Joined(Shown(FileLines(window), names)), kCyrillicName, "add1.txt is deleted");
  Screenshot("zip_after_delete");
  CloseExplorer(window, process);
}

void ExplorerMarker() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  // A new name without extension creates name.tar and shows it.
  HANDLE process = Start(kMarker);
  HWND open = WaitForDialog(kOpenTitle, 15000);
  if (!Check(open != nullptr, "the explorer's request asks for an archive")) return;
  Screenshot("open_dialog");
  const std::string fresh = Work("fresh");
  SetControlText(open, kFileNameCombo, fresh);
  Click(open, IDOK);
  HWND window = WaitForWindow(kExplorerClass, nullptr, 10000);
  if (Check(window != nullptr, "the explorer window stays")) {
    WaitForCaption(window, ExplorerCaption(fresh + ".tar", ""));
    // An empty TAR here is 10240 bytes, that is 20 blocks of 512 bytes.
    CheckEqual(std::to_string(ReadText(fresh + ".tar").size()), "10240",
               "fresh.tar is an empty TAR archive");
    Check(FileLines(window).empty() && Directories(window).empty(), "the new archive is empty");
    CloseExplorer(window, process);
  }

  // Cancelling the dialog at start closes the explorer.
  process = Start(kMarker);
  open = WaitForDialog(kOpenTitle, 15000);
  if (!Check(open != nullptr, "the request asks again")) return;
  // Cancelling here ends the process; only that it exits within 10 s is checked, not its code.
  Command(open, IDCANCEL);
  DWORD code = 99;
  Check(WaitForExit(process, 10000, &code), "cancelling at start ends the explorer");
}

void ExplorerState() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  HANDLE process = nullptr;
  HWND window = OpenExplorer(Work("sample.tar"), &process);
  if (window == nullptr) return;
  // sample.tar's items fit in the window, so its scroll bar must be hidden.
  Check(!IsWindowVisible(GetDlgItem(window, kScrollBarId)), "the scroll bar hides when all fits");
  Command(window, kCmdSmallIcons);
  SetWindowPos(window, nullptr, 40, 30, 600, 480, SWP_NOZORDER);
  Pause(300);
  // The INI keys are read only after closing, since they are checked as written by the close.
  CloseExplorer(window, process);
  CheckEqual(ExplorerIni("small"), "1", "the view mode is written");
  CheckEqual(ExplorerIni("R"), "600", "the width is written");
  CheckEqual(ExplorerIni("Y"), "480", "the height is written");
  CheckEqual(ExplorerIni("L"), "40", "the left edge is written");
  CheckEqual(ExplorerIni("X"), "30", "the top edge is written");

  // Reopening with another archive checks that the size and view mode come from the INI file, not
  // from the archive.
  window = OpenExplorer(Work("many.tar"), &process);
  if (window == nullptr) return;
  RECT r{};
  GetWindowRect(window, &r);
  CheckEqual(std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top), "600x480",
             "the size survives a restart");
  HWND toolbar = GetDlgItem(window, kToolbarId);
  Check(SendMessageA(toolbar, TB_ISBUTTONCHECKED, kCmdSmallIcons, 0) != 0,
        "the small-icon view survives a restart");
  Check(IsWindowVisible(GetDlgItem(window, kScrollBarId)) != FALSE,
        "the scroll bar shows for 60 files");
  // The 60 files shown in the small view: clicking the fourth row selects f04.txt.
  ClickItem(window, 3, explorer::kSmallIcons);
  const std::string out = Work("scrolled");
  SetDestination(window, out);
  // Extracting the selected item shows which file the click picked.
  Command(window, kCmdExtractSelected);
  Pause(300);
  CheckEqual(ReadText(out + "\\f04.txt"), "file 04\n", "a click in the small view selects its row");
  Screenshot("many_small_icons");
  CloseExplorer(window, process);
}

void ExplorerSplit() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  HANDLE process = nullptr;
  HWND window = OpenExplorer(Work("sample.tar"), &process);
  if (window == nullptr) return;
  const std::string big = Work("big.bin");
  // 30000 bytes is 29.3 Kb, shown as "29 Kb".
  WriteText(big, std::string(30000, 'b'));
  // Sending this command asks for a file to split, as the next dialog shows.
  Command(window, 2627);
  HWND choose = WaitForDialog(" select a file to split ", 10000);
  if (!Check(choose != nullptr, "the split command asks for a file")) return;
  SetControlText(choose, kFileNameCombo, big);
  Click(choose, IDOK);
  HWND dialog = WaitForDialog("Brivana Split a file", 10000);
  if (!Check(dialog != nullptr, "the split dialog opens")) return;
  CheckEqual(ControlText(dialog, 211), "        29 Kb", "the file's size in Kb");
  Check(IsChecked(dialog, 203) && !IsEnabled(dialog, 206), "1420 Kb is chosen at start");
  Click(dialog, 205);
  Check(IsEnabled(dialog, 206), "Other enables the typed size");
  SetControlText(dialog, 206, "5");
  Click(dialog, IDOK);
  // The refusal box is answered, leaving the split dialog open for a second size.
  CheckEqual(AnswerBox("Split message"), "Bad split size", "a size of 5 Kb is refused");
  SetControlText(dialog, 206, "11");
  // With 11 Kb pieces (11264 bytes), 30000 bytes make two full pieces and one of 7472, so three
  // pieces.
  Click(dialog, IDOK);
  const DWORD start = GetTickCount();
  // Polls for up to 5 s until the three pieces are listed.
  while (ListBoxLines(GetDlgItem(dialog, 213)).size() < 3 && GetTickCount() - start < 5000)
    Pause(100);
  CheckEqual(Joined(ListBoxLines(GetDlgItem(dialog, 213))), "big.bin1.spt,big.bin2.spt,big.bin3.spt",
             "the pieces are listed");
  CheckEqual(ControlText(dialog, 212), "3", "the number of pieces");
  Check(Exists(big + "3.spt") && Exists(big), "the pieces are written beside the file, which stays");
  Screenshot("split_dialog");
  Command(dialog, IDCANCEL);
  Check(WaitForClose(dialog, 5000), "Cancel closes the split dialog");
  CloseExplorer(window, process);
}

namespace {

void MoveMouse(POINT at) {
  // The real cursor is moved, since OLE drag and drop follows the cursor and not posted messages;
  // the pause lets each move be seen.
  SetCursorPos(at.x, at.y);
  Pause(60);
}

void PressLeft(bool down) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  // The button event carries no position, so it acts where MoveMouse left the cursor.
  SendInput(1, &input, sizeof input);
  Pause(150);
}

}  // namespace

void ExplorerDrag() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  HANDLE process = nullptr;
  HWND window = OpenExplorer(Work("sample.tar"), &process);
  if (window == nullptr) return;
  POINT item = ItemPoint(window, IndexOf(window, "top.txt"), explorer::kBigIcons);
  // ItemPoint is in client coordinates; SetCursorPos needs screen ones.
  ClientToScreen(window, &item);
  std::vector<std::string> dropped;
  // The target spans x 820 to 980 and y 500 to 620, so the drop point 900,560 is its centre.
  HWND target = CreateDropTarget(dropped, 820, 500, 160, 120);
  if (!Check(target != nullptr, "the driver's drop target is registered")) return;
  const POINT drop{900, 560};
  MoveMouse(item);
  PressLeft(true);
  for (int step = 1; step <= 10; ++step) {
    // Ten steps, integer-divided, end exactly on the drop point at step 10.
    MoveMouse(POINT{item.x + (drop.x - item.x) * step / 10, item.y + (drop.y - item.y) * step / 10});
  }
  Pause(300);
  // The status is read while the button is still down, so it names the window under the cursor.
  const std::string during = StatusText(window);
  Screenshot("dragging");
  PressLeft(false);
  Pause(500);
  CheckEqual(during, "Send to :drop target", "the status names the window under the cursor");
  const std::string name = dropped.empty() ? "" : dropped.front();
  Check(dropped.size() == 1 && EndsWith(name, "\\top.txt"), "one file is dropped: " + name);
  CheckEqual(ReadText(name), "top of the tree\n", "the dropped file holds the entry");
  // After the drop the status must go back to its "extract to" text.
  CheckEqual(StatusText(window).substr(0, 10), "extract to", "the status is back after the drop");
  // The target is revoked and destroyed first, so the explorer closes with no drop target left.
  DestroyDropTarget(target);
  CloseExplorer(window, process);
  // The dragged file was a temporary extraction, which the explorer removes when it closes.
  Check(!Exists(name), "closing the explorer deletes the dragged file");
}

void ExplorerDestination() {
  HWND zone = StartZone();
  if (zone == nullptr) return;
  HANDLE process = nullptr;
  HWND window = OpenExplorer(Work("sample.tar"), &process);
  if (window == nullptr) return;
  const std::string start = Work("dest_start");
  SetDestination(window, start);
  // Sending this command opens the destination browser, found next by its title.
  Command(window, 2632);
  HWND browser = WaitForDialog("Brivana_TAR : destination Drive/Directory", 10000);
  if (Check(browser != nullptr, "the destination browser opens with its title")) {
    Click(browser, 1024);  // create directory
    HWND create = WaitForDialog("Directory Creation ", 10000);
    if (Check(create != nullptr, "create directory asks for a name")) {
      // Types "chosen" as the new directory's name, which is created inside dest_start.
      SetControlText(create, 6002, "chosen");
      Click(create, IDOK);
      WaitForClose(create, 5000);
    }
    Command(browser, IDOK);
    Check(WaitForClose(browser, 5000), "OK closes the browser");
    const std::string chosen = start + "\\chosen";
    HWND button = GetDlgItem(GetDlgItem(window, kToolbarId), kDestinationButtonId);
    std::array<char, MAX_PATH> text{};
    SendMessageTimeoutA(button, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_NORMAL, 2000, nullptr);
    // Both sides are lowered, so a difference only in the case of the path does not fail the
    // check.
    CheckEqual(Lower(text.data()), Lower(chosen), "the button shows the chosen directory");
    CheckEqual(Lower(StatusText(window)), Lower("extract to " + chosen),
               "the status shows the chosen directory");
  }
  // The context menu opens over a file item; Escape closes it.
  const POINT item = ItemPoint(window, IndexOf(window, "top.txt"), explorer::kBigIcons);
  PostMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(item.x, item.y));
  // "#32768" is the platform's class for popup menus.
  HWND menu = WaitForWindow("#32768", nullptr, 5000);
  if (Check(menu != nullptr, "the context menu opens")) {
    Screenshot("context_menu");
    // The Escape key goes to the foreground thread, which must be the explorer's for the menu to
    // close.
    SetForegroundWindow(window);
    INPUT keys[2]{};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
    // A menu may be hidden rather than destroyed, so either outcome passes.
    Check(WaitForClose(menu, 5000) || !IsWindowVisible(menu), "Escape closes the context menu");
  }
  CloseExplorer(window, process);
  // The destination is read from the INI file after closing and compared without regard to case.
  CheckEqual(Lower(ExplorerIni("destination")), Lower(start + "\\chosen"),
             "the destination is written to the INI section");
}

}  // namespace scenarios

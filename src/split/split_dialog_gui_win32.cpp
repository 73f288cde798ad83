// The split dialog 200, shared by the drop zone and the explorer: choose a file, a piece size
// and whether the source goes, then "Go" cuts it with the split core.
#include <windows.h>
#include <commdlg.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "resources/resource_ids.h"
#include "shell/gui_win32.h"
#include "split/split.h"

namespace gui {
namespace {

// Title of the system's open-file box.
constexpr const char* kChooseTitle = " select a file to split ";
// Description and pattern pairs, each ending in a zero. The literal's own terminating zero
// supplies the extra zero that ends the list.
constexpr const char kChooseFilter[] = "all file (*.*)\0*.*\0";
// Pads the Kb count to ten characters.
constexpr const char* kSizeFormat = "%10u Kb";
// Size of the buffer the open-file box writes the chosen path into.
constexpr std::size_t kPathMax = 260;

// The dialog's own state, beside its procedure: the settings live for the process, as the
// dialog keeps them from one opening to the next.
struct SplitDialogState {
  // Set while the dialog is open; OpenSplitDialog refuses a second opening when it is set.
  HWND dialog = nullptr;
  std::string path;
  // Kept between openings, so the delete check box reopens as it was left. The piece size is reset
  // to the default at each opening.
  split::Choice choice;
};
SplitDialogState split_dialog;

struct PresetSize {
  int control;
  unsigned kb;
};
// Each size radio button with its size in Kb. OnCommand checks these before any other control.
constexpr PresetSize kPresets[] = {
    {IDC_SPLIT_355, 355}, {IDC_SPLIT_710, 710}, {IDC_SPLIT_1420, 1420}, {IDC_SPLIT_2840, 2840}};

// On success the chosen path replaces split_dialog.path; on cancel or failure the previous path
// stays.
bool ChooseFile(HWND dialog, bool must_exist) {
  std::array<char, kPathMax> name{};
  OPENFILENAMEA request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = dialog;
  request.lpstrFilter = kChooseFilter;
  request.nFilterIndex = 1;
  request.lpstrFile = name.data();
  request.nMaxFile = static_cast<DWORD>(name.size());
  request.lpstrTitle = kChooseTitle;
  // The search button passes false, so a name that does not exist yet is accepted there. The
  // opening requires an existing file.
  request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | (must_exist ? OFN_FILEMUSTEXIST : 0);
  if (!GetOpenFileNameA(&request)) return false;
  split_dialog.path = name.data();
  return true;
}

void ShowChosenFile(HWND dialog) {
  SetDlgItemTextA(dialog, IDC_SPLIT_FILE, split_dialog.path.c_str());
  files::FileStatus status;
  // A file that cannot be stat'ed shows 0. The division truncates, so 1500000 bytes shows as 1464
  // Kb.
  const std::uint64_t bytes = files::Stat(split_dialog.path, status) ? status.size : 0;
  std::array<char, 32> size{};
  std::snprintf(size.data(), size.size(), kSizeFormat, static_cast<unsigned>(bytes / 1024));
  SetDlgItemTextA(dialog, IDC_SPLIT_SIZE, size.data());
}

void ChoosePreset(HWND dialog, unsigned kb) {
  split_dialog.choice.piece_kb = kb;
  split_dialog.choice.other_size = false;
  // Only the "other" choice reads the typed size, so its field is disabled under a preset.
  EnableWindow(GetDlgItem(dialog, IDC_SPLIT_OTHER_SIZE), FALSE);
}

void ShowPieces(HWND dialog, const split::Split& split) {
  // Shows the set's piece count even when a stopped split wrote fewer pieces.
  SetDlgItemInt(dialog, IDC_SPLIT_PIECES, split.piece_count, FALSE);
  HWND list = GetDlgItem(dialog, IDC_SPLIT_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& piece : split.pieces_written) {
    // Both separators are searched, so the list shows bare piece names whichever one the path
    // uses.
    const std::size_t slash = piece.find_last_of("\\/");
    const std::string base = slash == std::string::npos ? piece : piece.substr(slash + 1);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(base.c_str()));
  }
}

void Go(HWND dialog) {
  std::array<char, 32> typed{};
  // At most 31 characters of the typed size are read. SplitGo uses them only when other_size is
  // set.
  GetDlgItemTextA(dialog, IDC_SPLIT_OTHER_SIZE, typed.data(), static_cast<int>(typed.size()));
  ShowPieces(dialog, split::SplitGo(split_dialog.choice, split_dialog.path, typed.data()));
}

void OnCommand(HWND dialog, int control) {
  for (const PresetSize& preset : kPresets) {
    if (control == preset.control) {
      ChoosePreset(dialog, preset.kb);
      return;
    }
  }
  switch (control) {
    case IDC_SPLIT_OTHER:
      split_dialog.choice.other_size = true;
      // With piece_kb at 0, the typed text alone decides the size when "Go" is pressed.
      split_dialog.choice.piece_kb = 0;
      EnableWindow(GetDlgItem(dialog, IDC_SPLIT_OTHER_SIZE), TRUE);
      return;
    case IDC_SPLIT_DELETE:
      split_dialog.choice.delete_input =
          IsDlgButtonChecked(dialog, IDC_SPLIT_DELETE) == BST_CHECKED;
      return;
    case IDC_SPLIT_SEARCH:
      if (ChooseFile(dialog, false)) ShowChosenFile(dialog);
      return;
    // OK does not close the dialog: each press splits again and refreshes the count and the list.
    case IDOK: Go(dialog); return;
    case IDCANCEL: EndDialog(dialog, 0); return;
    default: return;
  }
}

INT_PTR CALLBACK SplitDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      split_dialog.dialog = dialog;
      // The dialog opens by asking for an existing file; if none is chosen, it closes at once.
      if (!ChooseFile(dialog, true)) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      ShowChosenFile(dialog);
      // Checks IDC_SPLIT_1420 within the range of IDs from IDC_SPLIT_355 to IDC_SPLIT_OTHER. This
      // matches the ChoosePreset call below with the default size of 1420 Kb.
      CheckRadioButton(dialog, IDC_SPLIT_355, IDC_SPLIT_OTHER, IDC_SPLIT_1420);
      CheckDlgButton(dialog, IDC_SPLIT_DELETE,
                     split_dialog.choice.delete_input ? BST_CHECKED : BST_UNCHECKED);
      ChoosePreset(dialog, split::kDefaultPieceKb);
      return TRUE;
    case WM_COMMAND: OnCommand(dialog, LOWORD(wparam)); return TRUE;
    case WM_DESTROY: split_dialog.dialog = nullptr; return FALSE;
    default: return FALSE;
  }
}

}  // namespace

void OpenSplitDialog(HWND owner) {
  // Only one split dialog at a time, whichever window asks for it.
  if (split_dialog.dialog != nullptr) return;
  DialogBoxParamA(windows.hInst, MAKEINTRESOURCEA(DLG_SPLIT), owner, SplitDialogProc, 0);
  // Clears the handle once the modal box returns, however it was closed.
  split_dialog.dialog = nullptr;
}

}  // namespace gui

// The help commands show our own help texts in a small window: the drop zone's pages, and
// the explorer's, the text shipped as Bexplore.hlp and built into the program.
#include <string>

#include "resources/resource_ids.h"
#include "shell/gui_win32.h"
#include "shell/help_text.h"

namespace gui {
namespace {

constexpr int kRawDataType = 10;  // the resource type of raw bytes

INT_PTR CALLBACK HelpDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(dialog, IDC_HELP_TEXT, reinterpret_cast<const char*>(lparam));
      // Focus on OK, so the text shows from its top and unselected.
      SetFocus(GetDlgItem(dialog, IDOK));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void ShowHelpText(HWND owner, const std::string& text) {
  DialogBoxParamA(windows.hInst, MAKEINTRESOURCEA(DLG_HELP), owner, HelpDialogProc,
                  reinterpret_cast<LPARAM>(text.c_str()));
}

std::string ResourceText(int id) {
  HRSRC found =
      FindResourceA(windows.hInst, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(kRawDataType));
  HGLOBAL loaded = found != nullptr ? LoadResource(windows.hInst, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return std::string(static_cast<const char*>(bytes), SizeofResource(windows.hInst, found));
}

}  // namespace

void ShowHelp(HWND owner, int context) {
  ShowHelpText(owner, std::string(shell::HelpText(context)));
}

void ShowExplorerHelp(HWND owner) {
  ShowHelpText(owner, shell::WithWindowsLineEnds(ResourceText(IDR_EXPLORER_HELP)));
}

}  // namespace gui

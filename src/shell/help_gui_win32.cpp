// The help commands show our own help texts in a small window.
#include <string>

#include "resources/resource_ids.h"
#include "shell/gui_win32.h"
#include "shell/help_text.h"

namespace gui {
namespace {

INT_PTR CALLBACK HelpDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      const std::string text(shell::HelpText(static_cast<int>(lparam)));
      SetDlgItemTextA(dialog, IDC_HELP_TEXT, text.c_str());
      // Focus on OK, so the text shows from its top and unselected.
      SetFocus(GetDlgItem(dialog, IDOK));
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void ShowHelp(HWND owner, int context) {
  DialogBoxParamA(windows.hInst, MAKEINTRESOURCEA(DLG_HELP), owner, HelpDialogProc, context);
}

}  // namespace gui

// The setup dialog 100.
#include <array>

#include "platform/host.h"
#include "resources/resource_ids.h"
#include "shell/directory_browser.h"
#include "shell/drop_zone.h"
#include "shell/help_text.h"
#include "shell/registration.h"
#include "shell/gui_win32.h"
#include "shell/setup_rules.h"

namespace gui {
namespace {

constexpr const char* kViewerTitle = "Select viewver application";
// These are the controls whose enabled state depends on other settings. They are re-evaluated
// after every recognized click.
constexpr int kDependentControls[] = {IDC_WIN95, IDC_USE_ARBO, IDC_KEY};

// The buffer size includes the terminator. Longer text is cut to buffer_size - 1 characters, and
// the resize drops the unused zeros.
std::string DialogText(HWND dialog, int id, std::size_t buffer_size) {
  std::string text(buffer_size, '\0');
  const UINT n = GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(buffer_size));
  text.resize(n);
  return text;
}

void ShowEnabledStates(HWND dialog) {
  for (int id : kDependentControls) {
    EnableWindow(GetDlgItem(dialog, id), shell::SetupControlEnabled(windows.settings, id) ? TRUE : FALSE);
  }
}

// The dialog edits the face's settings: a click changes its setting at once, OK writes them.
void InitSetup(HWND dialog) {
  // Stored so that a second OpenSetupDialog brings this dialog forward instead of opening another
  // one.
  windows.setup_dialog = dialog;
  for (int id : shell::SetupCheckedControls(windows.settings)) CheckDlgButton(dialog, id, BST_CHECKED);
  ShowEnabledStates(dialog);
  SetDlgItemTextA(dialog, IDC_DESTINATION, windows.settings.destination.c_str());
  SetDlgItemTextA(dialog, IDC_VIEWVER, windows.settings.viewver.c_str());
  // The field's limit is set before the stored key is placed in it.
  LimitKeyField(dialog, IDC_KEY);
  SetDlgItemTextA(dialog, IDC_KEY, windows.settings.key_text.c_str());
}

void ChooseViewer(HWND dialog) {
  // Cleared first, so cancelling the file chooser leaves no viewer set.
  windows.settings.viewver.clear();
  host::OpenFileRequest request;
  request.owner = host::Owner::kDialog;
  request.title = kViewerTitle;
  request.filters = {{"file exe  (*.exe)", "*.exe"}};
  if (auto chosen = host::AskOpenFile(request)) windows.settings.viewver = *chosen;
  SetDlgItemTextA(dialog, IDC_VIEWVER, windows.settings.viewver.c_str());
}

void BrowseDestination(HWND dialog) {
  std::string directory = DialogText(dialog, IDC_DESTINATION, MAX_PATH);
  // The typed directory is created before browsing. A failure, including the directory already
  // existing, is ignored.
  if (!directory.empty()) CreateDirectoryA(directory.c_str(), nullptr);
  directory = BrowseForDirectory(dialog, directory);
  // A trailing backslash from the browser is removed, so "C:\\out\\" is shown as "C:\\out".
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  SetDlgItemTextA(dialog, IDC_DESTINATION, directory.c_str());
}

void EndSetup(HWND dialog) {
  // Cleared before ending, so OpenSetupDialog can open a fresh dialog afterwards.
  windows.setup_dialog = nullptr;
  EndDialog(dialog, 0);
}

void OnSetupCommand(HWND dialog, int id) {
  switch (id) {
    case IDOK:
    case CMD_SETUP_OK:
      // AcceptSetup rejects only a key that is too long. Otherwise it stores the key and
      // destination and writes the configuration.
      if (!shell::AcceptSetup(windows.settings, KeyFieldText(dialog, IDC_KEY),
                              DialogText(dialog, IDC_DESTINATION, MAX_PATH))) {
        SetFocus(GetDlgItem(dialog, IDC_KEY));  // a key too long: the dialog stays
        return;
      }
      EndSetup(dialog);
      return;
    case IDCANCEL: EndSetup(dialog); return;
    case IDC_SETUP_ABOUT: OpenAboutDialog(dialog); return;
    case IDC_SETUP_OPEN:
      // The flag is shared with the drop zone. While a treatment is under way the click does
      // nothing, and the flag is cleared after this one finishes.
      if (!windows.drop_zone.drop_in_progress) {
        windows.drop_zone.drop_in_progress = true;
        OpenFileAndTreat(dialog);
        windows.drop_zone.drop_in_progress = false;
      }
      return;
    // Rewrites every registry row on each click.
    case IDC_REGISTRATION: shell::RegisterShell(); return;
    case IDC_SETUP_HELP: ShowHelp(dialog, shell::kSetupHelpContext); return;
    case IDC_CHOOSE_VIEWVER: ChooseViewer(dialog); return;
    case IDC_BROWSE_DESTINATION: BrowseDestination(dialog); return;
    default:
      // Radio buttons and check boxes update their setting immediately. Enabled states are
      // refreshed only when the id was recognized.
      if (shell::SetupButtonClicked(windows.settings, id,
                                   IsDlgButtonChecked(dialog, id) == BST_CHECKED)) {
        ShowEnabledStates(dialog);
      }
      return;
  }
}

INT_PTR CALLBACK SetupDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: InitSetup(dialog); return TRUE;
    case WM_COMMAND:
      // Only click notifications are acted on, but every WM_COMMAND is reported as handled.
      if (HIWORD(wparam) == BN_CLICKED) OnSetupCommand(dialog, LOWORD(wparam));
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

void OpenSetupDialog(HWND owner) {
  if (windows.setup_dialog != nullptr) {
    BringWindowToTop(windows.setup_dialog);
    return;
  }
  // The dialog is modal, so this returns only after EndSetup calls EndDialog.
  DialogBoxParamA(windows.hInst, MAKEINTRESOURCEA(DLG_SETUP), owner, SetupDialogProc, 0);
}

}  // namespace gui

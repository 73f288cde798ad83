/*
 * Turns the common open-file dialog, on a custom template, into a directory chooser. The hook
 * catches OK, copies the template's current-directory text into a shared buffer and then cancels
 * the dialog, so no file ever has to be picked. The create button opens a nested dialog that makes
 * a subdirectory under that buffer's directory, enters it and stores its path back in the buffer.
 * BrowseForDirectory seeds the buffer with the starting directory and returns whatever the buffer
 * holds once the dialog closes, so a plain cancel gives the start back.
 */
#include <windows.h>
#include <commdlg.h>

#include <array>

#include "resources/resource_ids.h"
#include "shell/directory_browser.h"

namespace gui {
namespace {

constexpr const char* kBrowserTemplate = "DLG_BROWSE";

// The browser's result, shared with its hook and the directory-creation dialog.
std::array<char, MAX_PATH> chosen_directory{};

void CopyCurrentDirectory(HWND dialog) {
  GetDlgItemTextA(dialog, IDC_BROWSE_CURRENT, chosen_directory.data(),
                  static_cast<int>(chosen_directory.size()));
}

INT_PTR CALLBACK NewDirectoryProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(dialog, IDC_NEW_DIRECTORY_PARENT, chosen_directory.data());
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        std::array<char, MAX_PATH> name{};
        GetDlgItemTextA(dialog, IDC_NEW_DIRECTORY_NAME, name.data(),
                        static_cast<int>(name.size()));
        // Parent and name are joined with exactly one backslash: "C:\data" plus "new" gives
        // "C:\data\new". An empty name, or a joined path of MAX_PATH characters or more, leaves
        // the buffer as it was.
        std::string path = chosen_directory.data();
        if (path.empty() || path.back() != '\\') path += '\\';
        path += name.data();
        if (name[0] != '\0' && path.size() < MAX_PATH) {
          CreateDirectoryA(path.c_str(), nullptr);
          SetCurrentDirectoryA(path.c_str());
          lstrcpynA(chosen_directory.data(), path.c_str(),
                    static_cast<int>(chosen_directory.size()));
        }
        EndDialog(dialog, IDOK);
      } else if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    default: return FALSE;
  }
}

UINT_PTR CALLBACK BrowserHook(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case IDOK:
      CopyCurrentDirectory(dialog);
      // A posted cancel closes the dialog without requiring a selected file, and the directory
      // copied just before stays in the buffer.
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    case IDC_BROWSE_CREATE:
      CopyCurrentDirectory(dialog);
      DialogBoxParamA(windows.hInst, MAKEINTRESOURCEA(DLG_NEW_DIRECTORY), dialog,
                      NewDirectoryProc, 0);
      // Let the directory list show the new current directory.
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_BROWSE_DRIVES, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_BROWSE_DRIVES)));
      return TRUE;
    case IDC_BROWSE_HELP:
      // Help does nothing more than refresh the buffer from the dialog's current-directory text.
      CopyCurrentDirectory(dialog);
      return TRUE;
    case IDC_BROWSE_DRIVES:
      // A drive picked in the combo takes effect when the list closes up. Only the close-up
      // posts the change: posting it on the change itself would repeat without end.
      if (code == CBN_CLOSEUP) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_BROWSE_DRIVES, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_BROWSE_DRIVES)));
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

std::string BrowseForDirectory(HWND owner, const std::string& directory, const char* title) {
  // Cleared and then copied, so a start longer than the buffer is cut to MAX_PATH-1 characters and
  // still ends in a terminator.
  chosen_directory.fill('\0');
  lstrcpynA(chosen_directory.data(), directory.c_str(), static_cast<int>(chosen_directory.size()));
  std::array<char, MAX_PATH> file_name{};
  OPENFILENAMEA request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.hInstance = windows.hInst;
  request.lpstrFilter = "*.*\0*.*\0";
  request.lpstrFile = file_name.data();
  request.nMaxFile = static_cast<DWORD>(file_name.size());
  request.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
  request.lpstrTitle = title;
  request.Flags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST;
  request.lpfnHook = BrowserHook;
  request.lpTemplateName = kBrowserTemplate;
  // The dialog's own result is ignored, because OK is turned into a cancel; the buffer is the only
  // answer.
  GetOpenFileNameA(&request);
  return chosen_directory.data();
}

}  // namespace gui

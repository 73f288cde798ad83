// The key dialogs: 5000 asks for the key of an enciphered input, 5010 for the key to
// encipher with. Their fields are masked and hold no more than the cipher takes.
#include <windows.h>

#include "resources/resource_ids.h"
#include "shell/gui_win32.h"
#include "common/key_rules.h"
#include "common/settings.h"

namespace gui {
namespace {

// Caption of the message box that refuses a key.
constexpr const char* kErrorCaption = "Brivana error";

// Lives in the caller's frame for as long as the modal dialog runs. Its address travels as the
// dialog's lparam, and the dialog writes the accepted key back into it.
struct KeyPrompt {
  std::string input_path;
  std::string key;
};

// Reads the pointer KeepPrompt stored, so it is valid only after WM_INITDIALOG has run.
KeyPrompt* PromptOf(HWND dialog) {
  return reinterpret_cast<KeyPrompt*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

KeyPrompt* KeepPrompt(HWND dialog, LPARAM lparam) {
  // Kept in DWLP_USER so that later WM_COMMAND messages, which carry no lparam of the caller, can
  // reach the prompt.
  SetWindowLongPtrA(dialog, DWLP_USER, lparam);
  return reinterpret_cast<KeyPrompt*>(lparam);
}

// Tells the user why the key was not taken and puts the caret back into `field`.
void RefuseKey(HWND dialog, common::KeyProblem problem, int field) {
  MessageBoxA(dialog, common::KeyProblemText(problem), kErrorCaption, MB_OK | MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(dialog, field));
}

INT_PTR CALLBACK RestoreKeyProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      const KeyPrompt* prompt = KeepPrompt(dialog, lparam);
      LimitKeyField(dialog, IDC_KEY_TEXT);
      // The field starts with the key given before, so a set of inputs sharing one key needs only
      // OK.
      SetDlgItemTextA(dialog, IDC_KEY_TEXT, prompt->key.c_str());
      SetDlgItemTextA(dialog, IDC_KEY_FILE, prompt->input_path.c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        const std::string key = KeyFieldText(dialog, IDC_KEY_TEXT);
        // An empty key goes on to the treatment, which keeps the previous one and says so.
        if (common::CheckKey(key) == common::KeyProblem::kTooLong) {
          RefuseKey(dialog, common::KeyProblem::kTooLong, IDC_KEY_TEXT);
          return TRUE;
        }
        PromptOf(dialog)->key = key;
        EndDialog(dialog, IDOK);
      } else if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    // Reported as handled, with no other action.
    case WM_SYSCOLORCHANGE: return TRUE;
    default: return FALSE;
  }
}

INT_PTR CALLBACK EncipherKeyProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      const KeyPrompt* prompt = KeepPrompt(dialog, lparam);
      LimitKeyField(dialog, IDC_NEW_KEY_TEXT);
      LimitKeyField(dialog, IDC_NEW_KEY_AGAIN);
      SetDlgItemTextA(dialog, IDC_NEW_KEY_FILE, prompt->input_path.c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        const std::string key = KeyFieldText(dialog, IDC_NEW_KEY_TEXT);
        const common::KeyProblem problem =
            common::CheckNewKey(key, KeyFieldText(dialog, IDC_NEW_KEY_AGAIN));
        if (problem != common::KeyProblem::kNone) {
          // Both typed again: a masked field cannot show which one is wrong.
          SetDlgItemTextA(dialog, IDC_NEW_KEY_TEXT, "");
          SetDlgItemTextA(dialog, IDC_NEW_KEY_AGAIN, "");
          RefuseKey(dialog, problem, IDC_NEW_KEY_TEXT);
          return TRUE;
        }
        PromptOf(dialog)->key = key;
        EndDialog(dialog, IDOK);
      } else if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    case WM_SYSCOLORCHANGE: return TRUE;
    default: return FALSE;
  }
}

// Returns nothing for Cancel and for any other answer than IDOK, which includes DialogBoxParamA
// failing to create the dialog.
std::optional<std::string> RunKeyDialog(HWND owner, int dialog_id, DLGPROC procedure,
                                        KeyPrompt& prompt) {
  const INT_PTR answer = DialogBoxParamA(windows.hInst, MAKEINTRESOURCEA(dialog_id), owner,
                                         procedure, reinterpret_cast<LPARAM>(&prompt));
  if (answer != IDOK) return std::nullopt;
  return prompt.key;
}

}  // namespace

void LimitKeyField(HWND dialog, int id) {
  // Limits only what the user types; text set by a program can exceed it, which is why
  // KeyFieldText reads the whole field.
  SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, common::kKeyMax, 0);
}

std::string KeyFieldText(HWND dialog, int id) {
  HWND field = GetDlgItem(dialog, id);
  // One more than the length for the terminating NUL that GetWindowTextA writes; the resize then
  // drops it and anything not copied.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(field)) + 1, '\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextA(field, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::optional<std::string> AskRestoreKey(HWND owner, std::string_view input_path,
                                         std::string_view key) {
  // The prompt is copied into owned strings so the dialog never depends on the caller's views.
  KeyPrompt prompt{std::string(input_path), std::string(key)};
  return RunKeyDialog(owner, DLG_KEY, RestoreKeyProc, prompt);
}

std::optional<std::string> AskEncipherKey(HWND owner, std::string_view input_path) {
  // Starts with no key: both fields open empty.
  KeyPrompt prompt{std::string(input_path), {}};
  return RunKeyDialog(owner, DLG_NEW_KEY, EncipherKeyProc, prompt);
}

}  // namespace gui

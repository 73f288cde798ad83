// The Windows face's dialogue with the user: boxes owned by the right window, the key and
// replace dialogs, open-file dialogs, the drop zone's log list, title, timer and progress.
#include <windows.h>
#include <commdlg.h>

#include <array>

#include "platform/host.h"
#include "resources/resource_ids.h"
#include "shell/drop_zone_children.h"
#include "shell/gui_win32.h"

namespace host {
namespace {

using gui::windows;

// Maps an owner to the window that a box or dialog is made over. nullptr leaves the box without an
// owner.
HWND OwnerWindow(Owner owner) {
  switch (owner) {
    case Owner::kNone: return nullptr;
    case Owner::kMainWindow: return windows.main_window;
    case Owner::kExplorer:
      // While there is no explorer window, its boxes go over the main window.
      return windows.explorer_window != nullptr ? windows.explorer_window : windows.main_window;
    case Owner::kDialog:
      if (windows.setup_dialog != nullptr) return windows.setup_dialog;
      // Without the setup dialog, this thread's active window owns the box, and that may be
      // nullptr.
      return GetActiveWindow();
  }
  // Reached only for a value outside the named owners.
  return nullptr;
}

// Carries both texts into the dialog through DialogBoxParamA's lparam. It lives on AskReplace's
// stack for the whole modal call.
struct ReplacePrompt {
  std::string archive_path;
  std::string target_name;
};

INT_PTR CALLBACK ReplaceDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Here lparam is the pointer AskReplace passed, and it is read only at this message.
      const auto* prompt = reinterpret_cast<const ReplacePrompt*>(lparam);
      SetDlgItemTextA(dialog, IDC_REPLACE_ARCHIVE, prompt->archive_path.c_str());
      SetDlgItemTextA(dialog, IDC_REPLACE_TARGET, prompt->target_name.c_str());
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDYES: EndDialog(dialog, static_cast<INT_PTR>(ReplaceAnswer::kYes)); break;
        // Cancel (Esc or the close box) answers No for this file only, not None for all.
        case IDNO:
        case IDCANCEL: EndDialog(dialog, static_cast<INT_PTR>(ReplaceAnswer::kNo)); break;
        case IDC_REPLACE_ALL: EndDialog(dialog, static_cast<INT_PTR>(ReplaceAnswer::kAll)); break;
        case IDC_REPLACE_NONE:
          EndDialog(dialog, static_cast<INT_PTR>(ReplaceAnswer::kNone));
          break;
        default: break;
      }
      // Every command is reported as handled, even one that is ignored.
      return TRUE;
    default: return FALSE;
  }
}

// "description\0pattern\0...\0\0", as the open-file dialog reads its filters.
std::string FilterList(const OpenFileRequest& request) {
  // For example, one pair ("Archives", "*.tgz") gives "Archives\0*.tgz\0\0", and no filters give a
  // lone NUL.
  std::string list;
  for (const auto& [description, pattern] : request.filters) {
    list += description;
    list += '\0';
    list += pattern;
    list += '\0';
  }
  list += '\0';
  return list;
}

}  // namespace

// The answer that changes nothing: No for Yes/No, Cancel where there is a Cancel button, otherwise
// OK. Bits other than the buttons are masked off.
int SafeAnswer(unsigned style) {
  switch (style & kBoxButtonMask) {
    case kBoxYesNo: return kAnswerNo;
    case kBoxYesNoCancel:
    case kBoxOkCancel: return kAnswerCancel;
    default: return kAnswerOk;
  }
}

// style goes unchanged as the box's type, so the kBox flags are used as MessageBox flags and the
// pressed button's ID is the answer.
int ShowBox(Owner owner, std::string_view caption, std::string_view text, unsigned style) {
  return MessageBoxA(OwnerWindow(owner), std::string(text).c_str(), std::string(caption).c_str(),
                     style);
}

// The key dialogs belong to the window whose work needs the key: the explorer's while it
// runs (a .tgz it opens, a TAR archive it compresses), else the drop zone.
std::optional<std::string> AskKey(std::string_view input_path, std::string_view key) {
  return gui::AskRestoreKey(OwnerWindow(Owner::kExplorer), input_path, key);
}

std::optional<std::string> AskNewKey(std::string_view input_path) {
  return gui::AskEncipherKey(OwnerWindow(Owner::kExplorer), input_path);
}

ReplaceAnswer AskReplace(std::string_view archive_path, std::string_view target_name) {
  // The views are copied into strings so that the dialog reads NUL-terminated text that stays put
  // during the modal call.
  ReplacePrompt prompt{std::string(archive_path), std::string(target_name)};
  const INT_PTR answer =
      DialogBoxParamA(windows.hInst, MAKEINTRESOURCEA(DLG_REPLACE), OwnerWindow(Owner::kExplorer),
                      ReplaceDialogProc, reinterpret_cast<LPARAM>(&prompt));
  // The dialog's end value is cast back to an answer, and any value other than these three gives
  // No.
  switch (answer) {
    case static_cast<INT_PTR>(ReplaceAnswer::kYes): return ReplaceAnswer::kYes;
    case static_cast<INT_PTR>(ReplaceAnswer::kAll): return ReplaceAnswer::kAll;
    case static_cast<INT_PTR>(ReplaceAnswer::kNone): return ReplaceAnswer::kNone;
    default: return ReplaceAnswer::kNo;
  }
}

std::optional<std::string> AskOpenFile(const OpenFileRequest& request) {
  // The dialog reads the initial name from this buffer and writes the chosen path back into it.
  // lstrcpynA cuts a longer initial name to fit, with its NUL.
  std::array<char, MAX_PATH> name{};
  lstrcpynA(name.data(), request.initial_name.c_str(), static_cast<int>(name.size()));
  const std::string filters = FilterList(request);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = OwnerWindow(request.owner);
  // filters holds NULs inside it. c_str exposes all of it, and the string lives until the call
  // returns.
  dialog.lpstrFilter = filters.c_str();
  // Index 1 selects the first description and pattern pair.
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  // nullptr leaves the starting folder to the dialog.
  dialog.lpstrInitialDir = request.initial_dir.empty() ? nullptr : request.initial_dir.c_str();
  dialog.lpstrTitle = request.title.c_str();
  dialog.Flags = OFN_EXPLORER | (request.must_exist ? OFN_FILEMUSTEXIST : 0);
  // Fails on Cancel or on an error, such as a path too long for the buffer.
  if (!GetOpenFileNameA(&dialog)) return std::nullopt;
  return std::string(name.data());
}

void LogClear() { gui::ClearLog(); }

// The kind is not used: every line goes to the list, which is then redrawn at once.
void LogAdd(std::string_view line, LogKind) {
  gui::AddLogLine(line);
  LogRedraw();
}

// The list is created without automatic redraw; each change asks for one.
void LogRedraw() {
  // Before the list exists, or once it is gone, there is nothing to redraw.
  if (windows.log_list == nullptr) return;
  InvalidateRect(windows.log_list, nullptr, TRUE);
  UpdateWindow(windows.log_list);
}

void SetMainTitle(std::string_view title) {
  if (windows.main_window != nullptr) gui::SetUtf8WindowText(windows.main_window, title);
}

std::string GetMainTitle() {
  // With no main window the title is empty.
  if (windows.main_window == nullptr) return {};
  return gui::Utf8WindowText(windows.main_window);
}

void SetStatusTimer(int period_ms) {
  if (windows.main_window != nullptr) {
    // A timer with the same ID on the same window is replaced, so a new period takes over.
    SetTimer(windows.main_window, ID_TIMER_STATUS, static_cast<UINT>(period_ms), nullptr);
  }
}

void ShowProgress(int percent) { gui::PaintProgress(percent); }
void HideProgress() { gui::EraseProgress(); }

void Beep() { MessageBeep(0); }

void PumpMessages() {
  MSG message;
  // Runs each waiting message so that the windows keep answering during long work.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {  // leave it for the main loop
      // Posting WM_QUIT again keeps it and its exit code for the main loop, which would otherwise
      // never see it. Messages behind it stay queued.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace host

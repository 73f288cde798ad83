// The installer: one dialog that names the target directory, copies the product files into
// it, hands the setup-information file to the shell and starts the program.
#include <windows.h>
#include <shellapi.h>

#include <array>
#include <cstdio>
#include <string>

#include "setup/install_plan.h"
#include "setup/setup_ids.h"

namespace {

constexpr const char* kClassName = "Brivana installation";
constexpr const char* kVersionCaption = "version error";
constexpr const char* kVersionText =
    "Attention \nBrivana is a 32 bit program\nIntented for win95\nI don't know if it work on "
    "other system\n";
constexpr const char* kErrorCaption = "install error";
constexpr const char* kErrorText = "error during installation\nreinstal Brivana\n";
constexpr const char* kDoneCaption = "install";
constexpr const char* kDoneText = "installation sucessfull\nnow use Brivana\n";
constexpr int kLogoLift = 10;  // the logo sits 10 pixels above the centre

// Set by InitInstance before the dialog opens; PaintLogo loads the "logo" bitmap from this module.
HINSTANCE hInst = nullptr;
std::array<char, MAX_PATH> windir{};
// Set from the Windows directory at WM_INITDIALOG by setup::TargetDirectory, shown in
// IDC_SETUP_DESTDIR, then used by Install as the directory it creates and copies into.
std::string destdir;
// Scratch path buffer for the two shell calls in Install; each snprintf overwrites the previous
// path.
std::array<char, MAX_PATH> file{};
// 1 while every copy in Install has succeeded, 0 after any failure.
int ret = 0;

// Copies `name` from the current directory into `directory`.
BOOL CopyFileX(const char* name, const char* directory, BOOL fail_if_exists) {
  // Builds "directory\name" and truncates it to MAX_PATH - 1 characters; the source `name` is
  // relative, so it resolves against the current directory.
  std::array<char, MAX_PATH> target{};
  std::snprintf(target.data(), target.size(), "%s\\%s", directory, name);
  return CopyFileA(name, target.data(), fail_if_exists);
}

// Copies the whole bitmap to the window at (x, y). The old object goes back into the memory DC
// before DeleteDC, so the bitmap is not deleted while still selected.
void DrawBitmap(HBITMAP bitmap, int x, int y, HWND window) {
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  BITMAP info{};
  GetObjectA(bitmap, sizeof(info), &info);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(window, dc);
}

// Centres the bitmap and lifts it by kLogoLift: a 400x300 client with a 100x50 bitmap gives x =
// 200 - 50 = 150 and y = 150 - 25 - 10 = 115. The bitmap is loaded and deleted on each call.
void PaintLogo(HWND dialog) {
  HBITMAP logo = LoadBitmapA(hInst, "logo");
  if (logo == nullptr) return;
  BITMAP info{};
  GetObjectA(logo, sizeof(info), &info);
  RECT client{};
  GetClientRect(dialog, &client);
  DrawBitmap(logo, client.right / 2 - info.bmWidth / 2,
             client.bottom / 2 - info.bmHeight / 2 - kLogoLift, dialog);
  DeleteObject(logo);
}

void Install(HWND dialog) {
  // The call stands left of `&&`, so short-circuiting never skips a copy once ret is 0.
  ret = 1;
  // The result is not checked: if the directory exists, the copies go into it and overwrite files,
  // since fail_if_exists is FALSE.
  CreateDirectoryA(destdir.c_str(), nullptr);
  for (const char* name : setup::kProductFiles) {
    // Every copy is attempted, even after a failure.
    ret = CopyFileX(name, destdir.c_str(), FALSE) && ret;
  }
  if (ret == 0) {
    MessageBoxA(dialog, kErrorText, kErrorCaption, MB_ICONEXCLAMATION);
    return;
  }
  std::snprintf(file.data(), file.size(), "%s\\brivana.inf", destdir.c_str());
  // The setup-information file gets the shell's "install" verb and the program gets "open";
  // neither call waits for what it starts.
  ShellExecuteA(nullptr, "install", file.data(), nullptr, nullptr, SW_SHOWNORMAL);
  std::snprintf(file.data(), file.size(), "%s\\brivana.exe", destdir.c_str());
  ShellExecuteA(nullptr, "open", file.data(), nullptr, nullptr, SW_SHOWNORMAL);
  // EndDialog only marks the dialog to close after this handler returns, so the dialog still
  // exists as owner of the message box.
  EndDialog(dialog, IDOK);
  MessageBoxA(dialog, kDoneText, kDoneCaption, MB_ICONEXCLAMATION);
}

// OK installs, Cancel and Close end with IDCANCEL, and IDC_SETUP_NOP is consumed with no action.
// Other commands and messages return FALSE, which leaves them to the default dialog handling.
INT_PTR CALLBACK Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      GetWindowsDirectoryA(windir.data(), static_cast<UINT>(windir.size()));
      destdir = setup::TargetDirectory(windir.data());
      SetDlgItemTextA(dialog, IDC_SETUP_DESTDIR, destdir.c_str());
      PaintLogo(dialog);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint/EndPaint validate the update region so WM_PAINT stops repeating; the logo is
      // then drawn through GetDC outside that cycle.
      BeginPaint(dialog, &ps);
      EndPaint(dialog, &ps);
      PaintLogo(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK: Install(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case IDC_SETUP_NOP: return TRUE;
        default: return FALSE;
      }
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // Only WM_DESTROY posts the quit message; the other listed messages are swallowed.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_CREATE:
    case WM_PAINT:
    case WM_COMMAND: return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
  }
}

// Returns 0 when registration fails, which makes WinMain return at once.
ATOM InitApplication(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_SETUP_SYSTEM));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc);
}

BOOL InitInstance(HINSTANCE instance, int) {
  hInst = instance;
  // The low byte of GetVersion is the major version; 3 or lower gets the warning, but setup goes
  // on.
  if ((GetVersion() & 0xFF) <= 3) {
    MessageBoxA(nullptr, kVersionText, kVersionCaption, MB_ICONEXCLAMATION);
  }
  // Modal: returns once the dialog calls EndDialog, and only then does InitInstance return.
  DialogBoxParamA(hInst, "DIALOG_1", nullptr, Dialog, 0);
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  // Registration runs only when `previous` is null, which is always the case when main calls it.
  if (previous == nullptr && InitApplication(instance) == 0) return 0;
  InitInstance(instance, show);
  return 0;
}

int main() {
  // Drops the program name from the process command line and passes the rest to WinMain.
  std::string rest = setup::SkipProgramName(GetCommandLineA());
  return WinMain(GetModuleHandleA(nullptr), nullptr, rest.data(), 10);
}

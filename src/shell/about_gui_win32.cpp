// The about box 1000: its texts with the logo between them, laid out so that none covers it.
#include "resources/resource_ids.h"
#include "shell/about_layout.h"
#include "shell/gui_win32.h"

namespace gui {
namespace {

constexpr const char* kLogoName = "logo";

// Set by LayOutAbout at WM_INITDIALOG and read by each paint, so the logo's row is fixed for the
// dialog's life.
int logo_top = 0;

// Converts the control's screen rectangle to dialog client coordinates; a count of 2 maps both
// corners of the RECT.
RECT ClientRectOf(HWND dialog, int id) {
  RECT r{};
  HWND control = GetDlgItem(dialog, id);
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// 0 when the bitmap is missing, so the layout then reserves only the gaps.
int LogoHeight() {
  HBITMAP logo = LoadBitmapA(windows.hInst, kLogoName);
  if (logo == nullptr) return 0;
  BITMAP info{};
  GetObjectA(logo, sizeof info, &info);
  DeleteObject(logo);
  return info.bmHeight;
}

struct Shift {
  HWND dialog;
  int from_y;
  int by;
};

// Moves each control whose top is at or below from_y down by `by`, keeping its size and z order.
// Returning TRUE keeps the enumeration going over every child.
BOOL CALLBACK MoveDownIfBelow(HWND control, LPARAM param) {
  const auto* shift = reinterpret_cast<const Shift*>(param);
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, shift->dialog, reinterpret_cast<POINT*>(&r), 2);
  if (r.top >= shift->from_y)
    SetWindowPos(control, nullptr, r.left, r.top + shift->by, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// The texts are sized by the dialog's font, the logo in pixels: the logo goes below the
// texts above it, and what is below moves down when the logo needs the room.
void LayOutAbout(HWND dialog) {
  // The title's top is the line from which controls count as lower texts and may move.
  const int lower_top = ClientRectOf(dialog, IDC_ABOUT_TITLE).top;
  const shell::AboutLayout layout =
      shell::LayOutAbout(ClientRectOf(dialog, IDC_ABOUT_VERSION).bottom, lower_top, LogoHeight());
  logo_top = layout.logo_top;
  // No shift means the logo fits between the texts, so nothing moves and the box keeps its size.
  if (layout.shift <= 0) return;
  Shift shift{dialog, lower_top, layout.shift};
  EnumChildWindows(dialog, MoveDownIfBelow, reinterpret_cast<LPARAM>(&shift));
  RECT box{};
  GetWindowRect(dialog, &box);
  // The box grows by the same shift so the moved controls stay inside it.
  SetWindowPos(dialog, nullptr, 0, 0, box.right - box.left, box.bottom - box.top + layout.shift,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintLogo(HWND dialog) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog, &paint);
  HBITMAP logo = LoadBitmapA(windows.hInst, kLogoName);
  if (logo != nullptr) {
    BITMAP info{};
    GetObjectA(logo, sizeof info, &info);
    RECT client{};
    GetClientRect(dialog, &client);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, logo);
    // Centred across the client area: a width of 300 with a 120-pixel bitmap gives x = 90.
    BitBlt(dc, (client.right - info.bmWidth) / 2, logo_top, info.bmWidth, info.bmHeight, memory, 0,
           0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(logo);
  }
  EndPaint(dialog, &paint);
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // Recorded so that a second OpenAboutDialog brings this box to the top rather than opening
      // another; it is cleared when OK or Cancel closes the box.
      windows.about_dialog = dialog;
      LayOutAbout(dialog);
      return TRUE;
    case WM_PAINT:
      PaintLogo(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        windows.about_dialog = nullptr;
        EndDialog(dialog, 0);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void OpenAboutDialog(HWND owner) {
  if (windows.about_dialog != nullptr) {
    BringWindowToTop(windows.about_dialog);
    return;
  }
  DialogBoxParamA(windows.hInst, MAKEINTRESOURCEA(DLG_ABOUT), owner, AboutDialogProc, 0);
}

}  // namespace gui

// The progress bar painted into the status bar of the window that does the work.
#include "shell/gui_win32.h"
#include "shell/progress_layout.h"

namespace gui {
namespace {

// The text is light grey and the bar uses its own colour. Each half of the bar swaps the two, so
// the text stays readable across the boundary.
constexpr COLORREF kTextGrey = RGB(220, 220, 220);
constexpr COLORREF kDropZoneBar = RGB(200, 40, 40);
constexpr COLORREF kExplorerBar = RGB(40, 100, 200);
constexpr UINT kRaisedOuter = 1;
constexpr UINT kMonoRect = 0x800F;

RECT ToRect(const shell::Box& box) { return RECT{box.left, box.top, box.right, box.bottom}; }

// Both painting and erasing pick the status bar through this call, so the explorer_active flag
// must not change between a paint and its erase.
HWND ActiveStatusBar() {
  return windows.progress.explorer_active ? windows.explorer_status_bar : windows.status_bar;
}

}  // namespace

void PaintProgress(int percent) {
  if (percent > 100) percent = 100;
  // When progress is switched off, nothing is painted and shown stays false, so the next erase
  // does nothing.
  if (windows.progress.off) return;
  // Shown is set before the status bar is checked, so a later erase still runs even when this
  // paint drew nothing.
  windows.progress.shown = true;
  const bool explorer = windows.progress.explorer_active;
  HWND status = ActiveStatusBar();
  HWND owner = explorer ? windows.explorer_window : windows.main_window;
  if (status == nullptr) return;
  HDC dc = GetDC(status);
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(status, &client);
  const std::string text = shell::ProgressText(percent);
  SIZE extent{};
  GetTextExtentPointA(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  // The layout gets the measured extent of the same ProgressText string it returns, so the text is
  // centred with its real pixel size.
  const shell::ProgressLayout layout = shell::LayoutProgress(
      client.right, client.bottom, explorer, percent, extent.cx, extent.cy);
  const COLORREF bar = explorer ? kExplorerBar : kDropZoneBar;

  const COLORREF old_text = SetTextColor(dc, kTextGrey);
  const COLORREF old_back = SetBkColor(dc, bar);
  // ETO_OPAQUE fills the clip rectangle with the background colour. This first pass paints the
  // filled part in the bar colour and clips the text to it.
  RECT filled = ToRect(layout.filled);
  ExtTextOutA(dc, layout.text_x, layout.text_y, ETO_CLIPPED | ETO_OPAQUE, &filled,
              layout.text.c_str(), static_cast<UINT>(layout.text.size()), nullptr);
  SetTextColor(dc, bar);
  SetBkColor(dc, kTextGrey);
  // The second pass paints the rest of the bar with swapped colours at the same text position.
  // Where the boundary crosses the number, each half of it is drawn in inverse colours.
  RECT rest = ToRect(layout.rest);
  ExtTextOutA(dc, layout.text_x, layout.text_y, ETO_CLIPPED | ETO_OPAQUE, &rest,
              layout.text.c_str(), static_cast<UINT>(layout.text.size()), nullptr);
  // The device context's colours are restored before DrawEdge and before the DC is released.
  SetTextColor(dc, old_text);
  SetBkColor(dc, old_back);
  RECT whole = ToRect(layout.whole);
  DrawEdge(dc, &whole, kRaisedOuter, kMonoRect);
  ReleaseDC(status, dc);
  // Repaints the owner window right away, so the bar is visible while work continues on this
  // thread.
  if (owner != nullptr) UpdateWindow(owner);
}

// The bar is painted over the status bar's parts, not kept by it: the bar's own repaint
// brings its texts back.
void EraseProgress() {
  // The shown guard means repeated erases after one paint invalidate the status bar only once.
  if (!windows.progress.shown) return;
  windows.progress.shown = false;
  HWND status = ActiveStatusBar();
  if (status == nullptr) return;
  // Passing TRUE erases the background, so the status bar redraws its parts over the area the bar
  // covered.
  InvalidateRect(status, nullptr, TRUE);
  UpdateWindow(status);
}

}  // namespace gui

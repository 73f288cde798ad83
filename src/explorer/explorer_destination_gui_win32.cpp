// The destination button on the explorer's toolbar: placed after the shown buttons and
// inside the window, and drawn by us so that a long destination shows its end.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

#include "explorer/explorer_gui_win32.h"
#include "explorer/menus.h"
#include "explorer/window_layout.h"
#include "shell/gui_win32.h"

namespace gui {
namespace {

// Vertical position and height of the button, fixed in pixels; only its left edge and width are
// worked out on each placing.
constexpr int kDestinationY = 3;
constexpr int kDestinationHeight = 20;
// Space kept on each side of the text: taken twice off the width given to PathEndThatFits, then
// taken off the drawing rectangle by InflateRect, so the trimmed text fits the box it is drawn in.
constexpr int kDestinationTextInset = 4;

}  // namespace

// Reads the About button's rectangle and passes its right edge, with the client width, to
// explorer::PlaceDestinationButton, which returns the left edge and width; it must run again
// whenever the shown buttons or the window size change.
void PlaceDestinationButton() {
  ExplorerWindow& w = explorer_window;
  RECT client{};
  GetClientRect(w.window, &client);
  RECT last{};  // the last button, always shown
  // TB_GETRECT names the button by its command id, not by its position on the toolbar.
  SendMessageA(w.toolbar, TB_GETRECT, explorer::kCmdAbout, reinterpret_cast<LPARAM>(&last));
  const explorer::ButtonBox box = explorer::PlaceDestinationButton(last.right, client.right);
  MoveWindow(w.destination_button, box.left, kDestinationY, box.width, kDestinationHeight, TRUE);
}

void DrawDestinationButton(const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  const LOGFONTW look = AnyScriptFont(ANSI_VAR_FONT);
  HFONT font = CreateFontIndirectW(&look);
  HGDIOBJ old_font = SelectObject(item.hDC, font);
  // Measures each candidate ending in the font selected just above, so the width PathEndThatFits
  // accepts is the width DrawUtf8Text will draw.
  const auto width = [&](std::string_view part) {
    const std::wstring wide = WideText(part);
    SIZE size{};
    GetTextExtentPoint32W(item.hDC, wide.c_str(), static_cast<int>(wide.size()), &size);
    return static_cast<int>(size.cx);
  };
  const std::string shown = explorer::PathEndThatFits(
      Utf8WindowText(item.hwndItem), r.right - r.left - 2 * kDestinationTextInset, width);
  InflateRect(&r, -kDestinationTextInset, 0);
  // Moves the text one pixel down and right while pushed, so it sinks with the pushed frame.
  if (pushed) OffsetRect(&r, 1, 1);
  SetBkMode(item.hDC, TRANSPARENT);
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  SetTextColor(item.hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawUtf8Text(item.hDC, shown, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  // The old font is selected back before the created one is deleted, since a font still selected
  // into the DC must not be deleted.
  SelectObject(item.hDC, old_font);
  DeleteObject(font);
  // The focus rectangle is drawn last, 3 pixels inside the whole item rectangle rather than the
  // text rectangle, so it sits over the frame's face.
  if ((item.itemState & ODS_FOCUS) != 0) {
    RECT focus = item.rcItem;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(item.hDC, &focus);
  }
}

}  // namespace gui

// The toolbar tooltips of both windows: the text of a button is the string-table text of its
// command id, loaded into a 64-byte buffer when the tooltip asks for it.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "shell/gui_win32.h"

namespace gui {

bool AnswerToolbarTooltip(LPARAM lparam) {
  constexpr std::size_t kTooltipMax = 64;
  static std::array<char, kTooltipMax> text{};
  static std::array<wchar_t, kTooltipMax> wide_text{};
  auto* header = reinterpret_cast<NMHDR*>(lparam);
  if (header->code == TTN_GETDISPINFOA) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lparam);
    LoadStringA(windows.hInst, static_cast<UINT>(header->idFrom), text.data(),
                static_cast<int>(text.size()));
    info->lpszText = text.data();
    return true;
  }
  if (header->code == TTN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lparam);
    LoadStringW(windows.hInst, static_cast<UINT>(header->idFrom), wide_text.data(),
                static_cast<int>(wide_text.size()));
    info->lpszText = wide_text.data();
    return true;
  }
  return false;
}

}  // namespace gui

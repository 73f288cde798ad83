// UTF-8 texts drawn and set through the system's UTF-16 calls: an ANSI call would read them
// in the code page of the font's character set, and a name in another script would show as
// a run of Western letters.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/utf8_text.h"
#include "shell/gui_win32.h"

namespace gui {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the system's wide characters are UTF-16");

std::wstring WideText(std::string_view utf8) {
  const std::u16string utf16 = utf8_text::ToUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

void DrawUtf8Text(HDC dc, std::string_view utf8, RECT* rect, UINT format) {
  const std::wstring text = WideText(utf8);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), rect, format);
}

void SetUtf8WindowText(HWND window, std::string_view utf8) {
  SetWindowTextW(window, WideText(utf8).c_str());
}

std::string Utf8WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

LOGFONTW AnyScriptFont(int stock_font) {
  LOGFONTW font{};
  GetObjectW(GetStockObject(stock_font), sizeof font, &font);
  font.lfCharSet = DEFAULT_CHARSET;
  return font;
}

}  // namespace gui

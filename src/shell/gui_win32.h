// What the Windows face's windows share: the instance, the drop zone and its children, the
// open dialogs. Only the Win32 face includes this header.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "shell/drop_zone.h"

namespace gui {

struct WindowState {
  // The settings, read once from the configuration file when the program starts, edited by
  // the setup dialog, and handed to every drop and explorer.
  common::Settings settings;
  shell::DropZoneState drop_zone;
  HINSTANCE hInst = nullptr;
  HWND main_window = nullptr;
  HWND toolbar = nullptr;
  HWND status_bar = nullptr;
  HWND log_list = nullptr;
  int log_widest = 0;  // the widest line of the log list, in pixels
  HWND setup_dialog = nullptr;
  HWND about_dialog = nullptr;
  HWND explorer_window = nullptr;      // set by the explorer while it runs
  HWND explorer_status_bar = nullptr;  // its status bar, for the progress meter
  bool on_top = false;
  // The progress bar: which window's status bar it goes into, whether it may be painted, and
  // whether one is painted.
  struct {
    bool explorer_active = false;
    bool off = false;
    bool shown = false;
  } progress;
};

extern WindowState windows;

// The window class name and the main title, from the string table.
std::string LoadText(UINT id);

// The width in pixels of `text` in the font `window` draws with (its device context's font
// when it has none of its own).
int TextWidth(HWND window, const char* text);
// Texts that may hold names are UTF-8; they reach the system through its UTF-16 calls
// (wide_text_gui_win32.cpp), whatever the ANSI code page and the font's character set.
std::wstring WideText(std::string_view utf8);
// DrawTextW of a UTF-8 text in the device context's font.
void DrawUtf8Text(HDC dc, std::string_view utf8, RECT* rect, UINT format);
void SetUtf8WindowText(HWND window, std::string_view utf8);
std::string Utf8WindowText(HWND window);
// A stock font's description with the default character set in place of its own, so that a
// font made from it finds the glyphs of names in any script.
LOGFONTW AnyScriptFont(int stock_font);

// The screen's dots per inch: 96 on a classic screen.
int ScreenDpi();
// A size of `pixels` at 96 dpi as pixels on this screen.
int ScaledForScreen(int pixels);

// The drop zone (drop_zone_gui_win32.cpp).
bool RegisterDropZoneClass();
HWND CreateDropZone(bool minimised);
// Treats each name as one dropped item, unless a drop is already being handled.
void HandleDroppedNames(const std::vector<std::string>& names);
// Treats the items as the items of one drop, with `settings`.
void TreatAsOneDrop(const std::vector<std::string>& items, const common::Settings& settings);
// The open-file dialog of the drop zone; a chosen file is treated at once.
void OpenFileAndTreat(HWND owner);
// Greys or enables the system menu's Close item (and Open File) around one item.
void SetItemCommandsEnabled(bool enabled);

// The explorer role: runs the archive explorer on an archive path or the explorer's request
// until its window closes (explorer/explorer_window_gui_win32.cpp).
int RunExplorer(const std::string& command_line);

// The split dialog 200 (split/split_dialog_gui_win32.cpp); nothing while it is open.
void OpenSplitDialog(HWND owner);

// Answers a toolbar tooltip's request for its text with the string-table text of the
// button's command id (tooltip_gui_win32.cpp); false for any other notification.
bool AnswerToolbarTooltip(LPARAM lparam);

// Help, with our own texts (help_gui_win32.cpp): the drop zone's pages by context, and the
// explorer's own page.
void ShowHelp(HWND owner, int context);
void ShowExplorerHelp(HWND owner);

// The setup dialog (setup_gui_win32.cpp) and the about box (about_gui_win32.cpp).
void OpenSetupDialog(HWND owner);
void OpenAboutDialog(HWND owner);

// The progress bar in the active window's status bar (progress_gui_win32.cpp); erasing it
// lets the status bar paint its texts again.
void PaintProgress(int percent);
void EraseProgress();

// Key fields and the key dialogs (key_dialogs_gui_win32.cpp). A key field takes no more
// than the cipher holds; its whole text is read, so that a longer one set into it is
// refused rather than cut.
void LimitKeyField(HWND dialog, int id);
std::string KeyFieldText(HWND dialog, int id);
// Dialog 5000 for an enciphered input, its field masked and filled with `key`; nothing
// when cancelled.
std::optional<std::string> AskRestoreKey(HWND owner, std::string_view input_path,
                                         std::string_view key);
// The key to encipher `input_path` with, typed twice in masked fields; nothing when
// cancelled.
std::optional<std::string> AskEncipherKey(HWND owner, std::string_view input_path);

}  // namespace gui

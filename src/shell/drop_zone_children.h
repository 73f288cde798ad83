// The drop zone's child windows and system menu (drop_zone_children_gui_win32.cpp).
#pragma once

#include <string>
#include <string_view>

#include "shell/gui_win32.h"

namespace gui {

HWND CreateToolbar(HWND parent);
HWND CreateStatusBar(HWND parent);
HWND CreateLogList(HWND parent);  // after the toolbar and status bar
// The log list's lines. Its horizontal range is the base width or, when a line is wider,
// that line's width, so that scrolling right reaches the end of every line.
void AddLogLine(std::string_view line);
void ClearLog();
void SetLogExtent();
void LayOutStatusParts(HWND status);
void SetStatusTexts(const std::string& first, const std::string& second);
void AddSystemMenuItems(HWND window);
// Shows windows.on_top in the system menu and the window's z-order.
void ShowOnTopState(HWND window);
// Destroys the toolbar and creates it again so the on-top entry shows its state.
void RebuildToolbar(HWND window);

}  // namespace gui

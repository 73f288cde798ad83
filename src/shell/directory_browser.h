// The setup dialog's directory browser: an open-file dialog on the template DLG_BROWSE.
#pragma once

#include <string>

#include "shell/gui_win32.h"

namespace gui {

inline constexpr const char* kBrowserTitle = "Brivana : Destination Drive/Directory";

// Starts in `directory`; returns the chosen directory, or `directory` unchanged when the
// browser was cancelled.
std::string BrowseForDirectory(HWND owner, const std::string& directory,
                               const char* title = kBrowserTitle);

}  // namespace gui

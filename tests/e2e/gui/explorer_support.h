// What the explorer's GUI scenarios share: the window's control ids, starting and closing
// the explorer, reading its items and caption, clicking an item, and small file helpers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver_support.h"
#include "explorer/view.h"

namespace scenarios {

inline constexpr const char* kExplorerClass = "BRIVANAEXPLORER";
inline constexpr const char* kOpenTitle = "Look for Archive or enter name to create a new TAR one";
inline constexpr int kToolbarId = 502;
inline constexpr int kStatusId = 503;
inline constexpr int kFileListId = 512;
inline constexpr int kDirectoryListId = 513;
inline constexpr int kDestinationButtonId = 2635;
inline constexpr int kFileNameCombo = 1148;  // the open dialog's file-name box

// A file of the scenario's folder.
std::string Work(const std::string& name);
bool EndsWith(const std::string& text, const std::string& tail);
std::string Lower(std::string text);
bool Exists(const std::string& path);

std::string Caption(HWND window);
std::string ExplorerCaption(const std::string& archive, const std::string& prefix);
// Waits until the caption is `expected`, and checks it.
bool WaitForCaption(HWND window, const std::string& expected);

// The drop zone, started without touching the registry.
HWND StartZone();
// An explorer process on `argument`, and its window.
HWND OpenExplorer(const std::string& argument, HANDLE* process);
void CloseExplorer(HWND window, HANDLE process);

// The current directory's items, read from the window's hidden lists.
std::vector<std::string> Directories(HWND window);
std::vector<std::string> FileLines(HWND window);
// The view index of a directory item or a file item, by its shown name; -1 when missing.
int IndexOf(HWND window, const std::string& name);

int WindowHeight(HWND window);
// Where item `index` of the first page is drawn, computed by the explorer's own layout.
POINT ItemPoint(HWND window, int index, int mode);
void ClickItem(HWND window, int index, int mode = explorer::kBigIcons);
// Selects the item named `name` and runs `command` on it.
void OnItem(HWND window, const std::string& name, int command);

// The width in pixels of the selected item's name as the explorer drew it on the screen: the
// span of the selection colour in the name's band of the item's cell (big-icon view).
int DrawnSelectedNameWidth(HWND window, int index);
// The width of `utf8` in the explorer's big-icon item font, drawn right.
int ItemNameWidth(const std::string& utf8);

// Shows `directory` (created) on the destination button, as a user's choice would.
void SetDestination(HWND window, const std::string& directory);
// Status part 0's text.
std::string StatusText(HWND window);
// A box of this caption: its text is returned and it is closed with OK.
std::string AnswerBox(const char* caption);

}  // namespace scenarios

// What the explorer window's files share: its child windows, its measured geometry and its
// stock icons. Only the Win32 face includes this header.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "explorer/command_state.h"
#include "explorer/explorer_settings.h"
#include "explorer/icons.h"
#include "explorer/model.h"
#include "explorer/view.h"

namespace gui {

inline constexpr const char* kExplorerClass = "BRIVANAEXPLORER";

// Child control ids of the explorer window.
inline constexpr int kExplorerToolbarId = 502;
inline constexpr int kExplorerStatusId = 503;
inline constexpr int kExplorerFileListId = 512;
inline constexpr int kExplorerDirectoryListId = 513;
inline constexpr int kExplorerScrollBarId = 2611;
inline constexpr int kDestinationButtonId = 2635;
inline constexpr UINT kExplorerTimer = 701;

struct StockIcons {
  HICON make = nullptr, picture = nullptr, text = nullptr, setup = nullptr, drive = nullptr,
        unknown = nullptr, executable = nullptr, directory = nullptr;
};

struct ExplorerWindow {
  HWND window = nullptr;
  HWND toolbar = nullptr;
  HWND status_bar = nullptr;
  HWND scroll_bar = nullptr;
  HWND destination_button = nullptr;
  HWND header = nullptr;           // only in small-icon mode
  HWND file_list = nullptr;        // hidden mirrors of the current directory's items
  HWND directory_list = nullptr;
  explorer::Metrics metrics;
  explorer::Geometry geometry;
  int mode = explorer::kBigIcons;
  bool max_track_given = false;
  StockIcons icons;
  // The explorer this window shows: its archive, what its commands work with, its section of
  // the configuration file and its icon lookups.
  explorer::Model model;
  explorer::CommandState commands;
  explorer::ExplorerSettings settings;
  explorer::IconCache icon_cache;
};

extern ExplorerWindow explorer_window;

// Children (explorer_children_gui_win32.cpp).
bool CreateExplorerChildren(HWND window);
void CreateHeaderStrip();
void DestroyHeaderStrip();
// Sizes the status parts for the open archive's texts and shows their placeholders.
void LayOutExplorerStatusParts();
// Sizes the status parts for the open archive's texts.
void SizeExplorerStatusParts();
// Shows the TAR-only toolbar buttons for a TAR archive alone.
void ShowTarOnlyButtons();
void SetExplorerStatus(int part, const std::string& text);
void SetViewModeChecks();
// Re-measures the item area after a resize or a change of view mode.
void RelayoutExplorer();
void UpdateExplorerScrollBar();
// Mirrors the current directory into the hidden lists, then repaints.
void ShowModel();

// The destination button (explorer_destination_gui_win32.cpp): kept after the toolbar's
// shown buttons and inside the window; drawn showing the end of a long destination.
void PlaceDestinationButton();
void DrawDestinationButton(const DRAWITEMSTRUCT& item);

// Painting (explorer_paint_gui_win32.cpp).
void LoadStockIcons();
void PaintExplorer(HWND window);
// The header strip of the small-icon view (owner-drawn).
void PaintHeader(HDC dc, const RECT& area);
// Redraws the old and the new selected item after a click.
void RedrawSelection(int old_selection, int old_column, int old_row);

// Commands (explorer_commands_gui_win32.cpp).
void RunExplorerCommand(HWND window, int command);
void SetExplorerMenuStates(HMENU popup, int position);
void ShowContextMenu(HWND window, int x, int y);
void AddDroppedPaths(HDROP drop);

// Drag out (explorer_drag_gui_win32.cpp): true when a drag was carried out.
bool DragSelectedOut(HWND window);

}  // namespace gui

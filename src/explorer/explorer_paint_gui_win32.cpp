// Painting of the explorer window: the rows of both views, the header strip, the caption and
// the status texts, the selection redraw, and the stock icons the items are drawn with.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "explorer/commands.h"
#include "explorer/explorer_gui_win32.h"
#include "explorer/icons.h"
#include "explorer/model.h"
#include "resources/resource_ids.h"
#include "shell/gui_win32.h"

namespace gui {
namespace {

using namespace explorer;

// Item font size in logical units; ItemFont uses a fixed-pitch face in small-icon mode and a
// variable one otherwise.
constexpr int kFontHeight = 14;
constexpr int kFontWidth = 7;
constexpr int kTextTopBig = 39;
constexpr int kSmallTextLeft = 50;
constexpr int kSmallTextExtra = 120;
constexpr int kSmallBandOffset = 7;
constexpr int kIconTop = 4;
constexpr int kBigIconSize = 33;
constexpr int kSmallIconSize = 18;
constexpr int kInfoGap = 2;
constexpr int kHeaderColumnExtra = 122;
constexpr COLORREF kHeaderColour = RGB(134, 200, 181);
// Header strip texts; the second line is placed after the name cell and chosen by whether the
// archive format has packed sizes.
constexpr const char* kHeaderNames = " ico   name";
constexpr const char* kHeaderTar = "  size    date     time     ";
constexpr const char* kHeaderOther = "comp.size norm.size  date   time  method  ";
constexpr const char* kDcErrorText = "error DC";
constexpr const char* kDcErrorCaption = "test";

// Stock icons of the running system's shell library, by index (negative: resource id).
constexpr int kMakeIndex = -153, kPictureIndex = 40, kTextIndex = -152, kSetupIndex = 25,
              kDriveIndex = 8, kUnknownIndex = 0, kExecutableIndex = -3;

// Returns a new font the caller owns: it must be selected out and deleted after use, as every
// caller here does.
HFONT ItemFont(int mode) {
  LOGFONTW font = AnyScriptFont(mode == kSmallIcons ? ANSI_FIXED_FONT : ANSI_VAR_FONT);
  font.lfHeight = kFontHeight;
  font.lfWidth = kFontWidth;
  font.lfWeight = FW_NORMAL;
  font.lfQuality = PROOF_QUALITY;
  return CreateFontIndirectW(&font);
}

// Full path of shell32.dll in the system directory; the bare name is used when the call fails (0)
// or the path does not fit (a result at least the buffer size is the size needed).
std::string ShellLibrary() {
  std::array<char, MAX_PATH> directory{};
  const UINT n = GetSystemDirectoryA(directory.data(), static_cast<UINT>(directory.size()));
  if (n == 0 || n >= directory.size()) return "shell32.dll";
  return std::string(directory.data(), n) + "\\shell32.dll";
}

HICON LibraryIcon(const std::string& library, int index) {
  HICON icon = ExtractIconA(windows.hInst, library.c_str(), static_cast<UINT>(index));
  // The negative indexes above pass through the cast with their bit pattern kept, which
  // ExtractIcon reads as resource ids; any handle below kNoIconBelow is taken as no icon.
  return reinterpret_cast<IconHandle>(icon) < kNoIconBelow ? nullptr : icon;
}

// Tries the registry class's icon first, skipped for a null class, then falls back to the shell
// library's icon at the given index.
HICON StockIcon(const char* registry_class, const std::string& library, int index) {
  if (registry_class != nullptr) {
    const IconHandle handle = ClassIcon(registry_class);
    if (handle >= kNoIconBelow) return reinterpret_cast<HICON>(handle);
  }
  return LibraryIcon(library, index);
}

// A registered icon carries its own handle; every other kind uses a stock icon, and an unlisted
// value falls back to the unknown icon.
HICON IconOf(const IconChoice& choice) {
  const StockIcons& s = explorer_window.icons;
  switch (choice.kind) {
    case IconKind::kDrive: return s.drive;
    case IconKind::kDirectory: return s.directory;
    case IconKind::kExecutable: return s.executable;
    case IconKind::kRegistered: return reinterpret_cast<HICON>(choice.handle);
    case IconKind::kText: return s.text;
    case IconKind::kSetup: return s.setup;
    case IconKind::kPicture: return s.picture;
    case IconKind::kMake: return s.make;
    case IconKind::kUnknown: return s.unknown;
  }
  return s.unknown;
}

struct ItemPlace {
  RECT text;
  int icon_x;
  int icon_y;
};

// Row tops come from a float row height truncated per row; for example area_top 30, row_height
// 20.5 and row 3 in big-icon mode give 30 + 61.5, drawn at 91. Big icons get the cell width with
// text 39 pixels below the row top; small icons get text from 50 pixels in to 120 past the cell.
ItemPlace PlaceOf(int column, int row) {
  const Geometry& g = explorer_window.geometry;
  const bool small = g.mode == kSmallIcons;
  const int y = static_cast<int>(static_cast<float>(g.area_top + (small ? kSmallHeaderOffset : 0)) +
                                 static_cast<float>(row) * g.row_height);
  const int x = kItemLeft + column * g.cell_width;
  ItemPlace place{};
  if (small) {
    place.text = RECT{x + kSmallTextLeft, y + kSmallBandOffset, x + g.cell_width + kSmallTextExtra,
                      y + g.cell_height};
    place.icon_x = (g.cell_width / 2 - 16 + x / 4) / 4;
  } else {
    place.text = RECT{x, y + kTextTopBig, x + g.cell_width, y + g.cell_height};
    place.icon_x = x + g.cell_width / 2 - 16;
  }
  place.icon_y = y + kIconTop;
  return place;
}

// File items show only their last path component; other items show their stored text unchanged.
std::string ShownText(int index) {
  const std::string& text = ItemText(explorer_window.model, index);
  if (!IsFileItem(explorer_window.model, index)) return text;
  return std::string(LastComponent(ItemPath(explorer_window.model, index)));
}

// The background is opaque so that redrawing a name over an old highlight replaces it without
// clearing the band first, which RedrawSelection relies on.
void DrawItemText(HDC dc, int index, const RECT& rect, bool highlighted) {
  const std::string text = ShownText(index);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, highlighted ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255));
  SetTextColor(dc, highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
  const UINT align = CentreItemText(explorer_window.geometry.mode, text) ? DT_CENTER : DT_LEFT;
  RECT r = rect;
  DrawUtf8Text(dc, text, &r, align | DT_SINGLELINE | DT_NOPREFIX);
}

// Draws from just right of the name cell to the item area's edge minus the scroll bar; an item
// with no info text draws nothing.
void DrawInfoColumn(HDC dc, int index, const RECT& text_rect) {
  const std::string info = InfoText(explorer_window.model, index);
  if (info.empty()) return;
  RECT r{text_rect.right + kInfoGap, text_rect.top,
         explorer_window.geometry.area_width - kScrollBarWidth, text_rect.bottom};
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  DrawUtf8Text(dc, info, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

// The icon is chosen through the icon cache on every paint; a null icon draws nothing, and the
// info column is drawn only for files in small-icon mode.
void PaintItem(HDC dc, int index, int column, int row) {
  const Geometry& g = explorer_window.geometry;
  const bool small = g.mode == kSmallIcons;
  const ItemPlace place = PlaceOf(column, row);
  const bool file = IsFileItem(explorer_window.model, index);
  const IconChoice choice =
      ChooseItemIcon(ItemPath(explorer_window.model, index), !file, explorer_window.icon_cache);
  const int size = small ? kSmallIconSize : kBigIconSize;
  if (HICON icon = IconOf(choice))
    DrawIconEx(dc, place.icon_x, place.icon_y, icon, size, size, 0, nullptr, DI_NORMAL);
  DrawItemText(dc, index, place.text, index == explorer_window.model.selection);
  if (small && file) DrawInfoColumn(dc, index, place.text);
}

// The first index is scroll_position + row in small-icon mode, one item per row, or
// scroll_position + row × columns; for example scroll 10, 4 columns and row 2 paint items 18 to
// 21. The band is filled white first, so a short last row leaves the rest blank.
void PaintRow(HDC dc, int row) {
  const Geometry& g = explorer_window.geometry;
  const bool small = g.mode == kSmallIcons;
  const int count = ItemCount(explorer_window.model);
  const int columns = small ? 1 : g.columns;
  const int first = explorer_window.model.scroll_position + (small ? row : row * g.columns);
  const int y = static_cast<int>(static_cast<float>(g.area_top + (small ? kSmallHeaderOffset : 0)) +
                                 static_cast<float>(row) * g.row_height);
  RECT band{kItemLeft, y + (small ? kSmallBandOffset : 0),
            (small ? g.cell_width : columns * g.cell_width) + kItemLeft, y + g.cell_height};
  FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (int c = 0; c < columns && first + c < count; ++c) PaintItem(dc, first + c, c, row);
}

}  // namespace

// Fills the strip, then draws the name header at the left and the column header after the name
// cell; the TAR columns are used only when an archive format is known and has no packed sizes, so
// with no archive open the packed-size columns show.
void PaintHeader(HDC dc, const RECT& r) {
  HBRUSH brush = CreateSolidBrush(kHeaderColour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  HFONT font = ItemFont(kSmallIcons);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  TextOutA(dc, 0, 0, kHeaderNames, lstrlenA(kHeaderNames));
  const archives::ArchiveFormat* format = explorer_window.model.format;
  const char* columns = format != nullptr && !format->has_packed_sizes ? kHeaderTar : kHeaderOther;
  TextOutA(dc, explorer_window.geometry.cell_width + kHeaderColumnExtra, 0, columns,
           lstrlenA(columns));
  SelectObject(dc, old);
  DeleteObject(font);
}

namespace {

// The caption is compared first and set only when it differs; a caption of 600 or more characters
// never matches the read-back text, so it is set on every paint.
void WriteCaptionAndStatus(HWND window) {
  const std::wstring caption = WideText(Caption(explorer_window.model));
  std::array<wchar_t, 600> current{};
  GetWindowTextW(window, current.data(), static_cast<int>(current.size()));
  if (caption != current.data()) SetWindowTextW(window, caption.c_str());
  SetExplorerStatus(0, ExtractionStatus(explorer_window.commands, explorer_window.model));
  SetExplorerStatus(1, TotalStatus(explorer_window.model));
  SetExplorerStatus(2, DirectoryStatus(explorer_window.model));
}

// Given to the icon cache, which calls it to destroy each icon handle it gives up.
void ReleaseIcon(IconHandle handle) { DestroyIcon(reinterpret_cast<HICON>(handle)); }

}  // namespace

// Must run before the first paint: it sets the cache's release callback and fills every stock
// icon, any of which may stay null; the directory icon falls back to the program's own icon
// resource at the big-icon size.
void LoadStockIcons() {
  explorer_window.icon_cache.release_icon = ReleaseIcon;
  const std::string library = ShellLibrary();
  StockIcons& s = explorer_window.icons;
  s.make = StockIcon(nullptr, library, kMakeIndex);
  s.picture = StockIcon("Paint.Picture", library, kPictureIndex);
  s.text = StockIcon("txtfile ", library, kTextIndex);
  s.setup = StockIcon(nullptr, library, kSetupIndex);
  s.drive = StockIcon("drive", library, kDriveIndex);
  s.unknown = StockIcon("unknown", library, kUnknownIndex);
  s.executable = StockIcon(nullptr, library, kExecutableIndex);
  const IconHandle directory = ClassIcon("directory");
  s.directory = directory >= kNoIconBelow
                    ? reinterpret_cast<HICON>(directory)
                    : static_cast<HICON>(LoadImageA(windows.hInst, MAKEINTRESOURCEA(IDI_EXPLORER),
                                                    IMAGE_ICON, kBigIconSize, kBigIconSize, 0));
}

// Paints rows 0 through rows inclusive, so a partly visible last row is drawn; the header is
// invalidated after EndPaint so it repaints along with the window, and the caption and status are
// refreshed on every paint.
void PaintExplorer(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  HFONT font = ItemFont(explorer_window.geometry.mode);
  HGDIOBJ old = SelectObject(dc, font);
  if (ItemCount(explorer_window.model) != 0) {
    for (int row = 0; row <= explorer_window.geometry.rows; ++row) PaintRow(dc, row);
  }
  SelectObject(dc, old);
  DeleteObject(font);
  EndPaint(window, &ps);
  if (explorer_window.header != nullptr) InvalidateRect(explorer_window.header, nullptr, FALSE);
  WriteCaptionAndStatus(window);
}

// Draws outside WM_PAINT through GetDC, so the toolbar, status bar and header rectangles are first
// cut from the clip region, mapped from screen to client coordinates.
void RedrawSelection(int old_selection, int old_column, int old_row) {
  HWND window = explorer_window.window;
  HDC dc = GetDC(window);
  if (dc == nullptr) {
    MessageBoxA(window, kDcErrorText, kDcErrorCaption, MB_OK);
    return;
  }
  for (HWND child : {explorer_window.toolbar, explorer_window.status_bar, explorer_window.header}) {
    if (child == nullptr) continue;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  HFONT font = ItemFont(explorer_window.geometry.mode);
  HGDIOBJ old = SelectObject(dc, font);
  const int count = ItemCount(explorer_window.model);
  // The old item is unhighlighted only while its index is still below the item count; the new
  // selection is always drawn highlighted.
  if (old_selection < count)
    DrawItemText(dc, old_selection, PlaceOf(old_column, old_row).text, false);
  DrawItemText(
      dc, explorer_window.model.selection,
      PlaceOf(explorer_window.model.selection_column, explorer_window.model.selection_row).text,
      true);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(window, dc);
}

}  // namespace gui

/*
 * Lays out the explorer's item grid and turns pointer positions and scroll requests into changes
 * of the model's selection and scroll position. Layout builds a Geometry from the font and icon
 * metrics and the window area. HitTest, Scroll and ScrollBar read that geometry, so they must use
 * the one made for the current mode and area. Big icons fill several columns of cells. Small icons
 * use a single column of shorter rows below a header. The status texts show sizes in Kb, rounded
 * up, in fixed-width printf fields.
 */
#include "explorer/view.h"

#include <algorithm>
#include <cstdio>

#include "platform/utf8_text.h"

namespace explorer {
namespace {

constexpr int kCellChars = 30;
constexpr int kCellExtraHeight = 49;
constexpr std::size_t kCentredBelow = 28;

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // snprintf cuts the text to 159 characters, so the buffer always stays terminated.
  char buffer[160];
  std::snprintf(buffer, sizeof(buffer), format, args...);
  return buffer;
}

}  // namespace

Geometry Layout(const Metrics& metrics, int mode, int area_top, int area_width,
                int area_height) {
  Geometry g;
  g.mode = mode;
  // With an average character width of 7 and an icon width of 32, the cell is max(210, 64) = 210
  // pixels wide.
  g.cell_width = std::max(kCellChars * metrics.average_char_width, 2 * metrics.icon_width);
  g.cell_height = metrics.line_height + kCellExtraHeight;
  g.row_height = mode == kSmallIcons ? static_cast<float>(g.cell_height) / kSmallRowDivisor
                                     : static_cast<float>(g.cell_height);
  g.area_top = area_top;
  g.area_width = area_width;
  // The +4 lets a row hold one more cell when the area is up to 4 pixels short: a width of 416
  // with cells of 210 gives 420 / 210 = 2 columns.
  g.columns = mode == kSmallIcons ? 1 : std::max(1, (area_width + 4) / g.cell_width);
  const int usable = area_height - (mode == kSmallIcons ? kSmallHeaderOffset : 0);
  // A partial row does not count. A header taller than the area gives a negative usable height,
  // which is clamped to 0.
  g.rows = std::max(0, static_cast<int>(static_cast<float>(usable) / g.row_height));
  g.items_per_page = g.columns * g.rows;
  // The bottom is counted in whole cells even in the small mode, whose rows are shorter.
  g.area_bottom = area_top + g.rows * g.cell_height;
  return g;
}

void HitTest(Model& m, const Geometry& g, int x, int y) {
  const int count = ItemCount(m);
  // An empty view leaves the selection untouched.
  if (count < 1) return;
  if (count < 2) {
    m.selection = 0;
    m.selection_column = 0;
    m.selection_row = 0;
    return;
  }
  // Points left of the first cell or past the last column are clamped into the column range.
  int column = (x - kItemLeft) / g.cell_width;
  column = std::min(column, g.columns - 1);
  column = std::max(column, 0);
  const int y2 = g.mode == kSmallIcons ? y - kSmallHeaderOffset : y;
  int row = static_cast<int>(static_cast<float>(y2 - g.area_top) / g.row_height);
  // A point below the grid gives a row equal to `rows`, one past the last full row.
  row = std::clamp(row, 0, g.rows);
  // With big icons, 3 columns, scroll position 6, column 1 and row 2, the index is 6 + 1 + 2 * 3 =
  // 13.
  const int index = g.mode == kSmallIcons ? m.scroll_position + row
                                          : m.scroll_position + column + row * g.columns;
  // A point past the last item selects the first visible item.
  if (index >= count) {
    m.selection = m.scroll_position;
    m.selection_column = 0;
    m.selection_row = 0;
    return;
  }
  m.selection = index;
  m.selection_column = column;
  m.selection_row = row;
}

void Scroll(Model& m, const Geometry& g, ScrollCode code, int thumb) {
  const int n = ItemCount(m);
  const int k = g.items_per_page;
  // One line is one row: `columns` items in the grid, or a single item in the small mode.
  const int c = g.mode == kSmallIcons ? 1 : g.columns;
  const bool big = g.mode == kBigIcons;
  int& p = m.scroll_position;
  const int before = p;
  switch (code) {
    case ScrollCode::kLineUp:
      if (p > 0) p -= c;
      break;
    case ScrollCode::kLineDown:
      if (p + k < n) p += c;
      break;
    case ScrollCode::kPageUp:
      if (p > 0) p = p < k ? 0 : p - k;
      break;
    case ScrollCode::kPageDown:
      if (big) {
        // Example with big icons, n = 20, k = 9, c = 3 and p = 9: 20 < 27 and 18 < 20, so p grows
        // by ((20 - 9 - 9) / 3 + 1) * 3 = 3 to 12, starting a row.
        if (n >= p + 2 * k) {
          p += k;
        } else if (p + k < n) {
          p += ((n - k - p) / c + 1) * c;
        }
      } else if (p + k < n) {
        // Example with small icons, n = 20, k = 9 and p = 9: p becomes 18, and since 27 >= 20 it
        // is pulled back to 11 so the last page is full.
        p += k;
        if (p + k >= n) p = n - k;
      } else {
        p = std::max(0, n - k);
      }
      break;
    case ScrollCode::kThumb:
      p = thumb;
      if (big) {
        if (thumb > 0) {
          // With big icons, a thumb near the end is moved one row on and then snapped to a row
          // start. For c = 3, k = 9 and n = 20, a thumb at 13 gives 16, then 15.
          if (thumb + k > n) p = thumb + c;
          p -= p % c;
        }
      } else if (thumb > 0 && thumb + k >= n) {
        p = n - k;
      }
      break;
    case ScrollCode::kTop:
      if (big && p > 0) p = 0;
      break;
  }
  // When there are fewer items than a page holds, n - k is negative; this keeps the position at 0.
  if (p < 0) p = 0;
  // The selection keeps its item: its page row moves by the opposite amount.
  const int moved = p - before;
  // With big icons and 3 columns, scrolling down by 3 items moves the selection's row up by 1.
  m.selection_row -= big ? moved / c : moved;
}

ScrollBarState ScrollBar(const Model& m, const Geometry& g) {
  ScrollBarState s;
  const int n = ItemCount(m);
  s.range_max = n;
  s.page = g.items_per_page;
  // At the last page the position is reported as n, which puts the thumb at the bottom.
  s.position = m.scroll_position + g.items_per_page == n ? n : m.scroll_position;
  s.visible = g.items_per_page < n;
  return s;
}

std::uint32_t KbRoundedUp(std::uint64_t bytes) {
  // For example, 1025 bytes give 2 Kb and 0 bytes give 0 Kb.
  return static_cast<std::uint32_t>(bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0));
}

std::string DestinationStatus(const std::string& destination) {
  return "extract to " + destination;
}

std::string TotalStatusText(int kind, unsigned entries, std::uint32_t kb,
                            std::uint32_t compressed_kb) {
  // A TAR status shows a single size figure.
  if (kind == kKindTar) return Format("total : %3u Files %8u Kb ", entries, kb);
  return Format("total : %3u Files %8u Kb %7u Kb compress.", entries, kb, compressed_kb);
}

std::string DirectoryStatusText(int kind, unsigned items, std::uint32_t kb,
                                std::uint32_t compressed_kb) {
  if (kind == kKindTar) return Format("in dir :%3u Files %7u Kb ", items, kb);
  return Format("in dir :%3u Files %7u Kb%7u Kb comp.", items, kb, compressed_kb);
}

std::string TotalStatus(const Model& m) {
  return TotalStatusText(m.kind, m.totals.entries, KbRoundedUp(m.totals.size),
                         KbRoundedUp(m.totals.compressed_size));
}

std::string DirectoryStatus(const Model& m) {
  // The first size figure is a TAR member's size, a ZIP or ARJ member's compressed size.
  const unsigned items = static_cast<unsigned>(ItemCount(m));
  const std::uint32_t first = KbRoundedUp(m.directory_total);
  if (m.kind == kKindTar) return DirectoryStatusText(m.kind, items, first, 0);
  // For ZIP and ARJ the uncompressed total is printed first and the compressed total second.
  return DirectoryStatusText(m.kind, items, KbRoundedUp(m.directory_total2), first);
}

std::string LongestDirectoryStatus(const Model& m) {
  // No directory holds more items than the archive's entries and "..", nor more bytes than
  // the whole archive; the figures stand right-aligned in fields of blanks.
  return DirectoryStatusText(m.kind, m.totals.entries + 1, KbRoundedUp(m.totals.size),
                             KbRoundedUp(m.totals.compressed_size));
}

// Only the big-icon mode centres text, and only names shorter than 28 characters.
bool CentreItemText(int mode, std::string_view name) {
  // Counted in characters: a name in another script is no longer than its letters.
  return mode == kBigIcons && utf8_text::CharacterCount(name) < kCentredBelow;
}

}  // namespace explorer

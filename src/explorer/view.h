// The explorer window's arithmetic, as pure functions of the font and window metrics, so the
// window only measures and paints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "explorer/model.h"

namespace explorer {

enum ViewMode : int { kBigIcons = 0, kSmallIcons = 1 };

inline constexpr int kSmallHeaderOffset = 14;  // items start below the header strip
inline constexpr int kItemLeft = 4;
inline constexpr int kScrollBarWidth = 15;
inline constexpr float kSmallRowDivisor = 2.8f;

struct Metrics {
  int average_char_width = 7;
  int line_height = 16;
  int icon_width = 32;  // SM_CXICON
};

struct Geometry {
  int mode = kBigIcons;
  int cell_width = 0;
  int cell_height = 0;
  float row_height = 0;
  int area_top = 0;      // item area
  int area_bottom = 0;
  int area_width = 0;
  int columns = 1;
  int rows = 0;
  int items_per_page = 0;
};

// Cell sizes and the page layout for an item area of the given size.
Geometry Layout(const Metrics& metrics, int mode, int area_top, int area_width, int area_height);

// The selection under client point (x, y); nothing when the view is empty.
void HitTest(Model& m, const Geometry& g, int x, int y);

enum class ScrollCode { kLineUp, kLineDown, kPageUp, kPageDown, kThumb, kTop };

// Moves the scroll position as the scroll bar asks; the selection keeps its item.
void Scroll(Model& m, const Geometry& g, ScrollCode code, int thumb = 0);

struct ScrollBarState {
  int range_max = 0;
  int page = 0;
  int position = 0;
  bool visible = false;
};
ScrollBarState ScrollBar(const Model& m, const Geometry& g);

// Bytes to Kb, rounded up.
std::uint32_t KbRoundedUp(std::uint64_t bytes);

std::string DestinationStatus(const std::string& destination);  // status part 0
std::string TotalStatus(const Model& m);                         // status part 1
std::string DirectoryStatus(const Model& m);                     // status part 2
// The texts of parts 1 and 2 from their figures; TAR shows only `kb`.
std::string TotalStatusText(int kind, unsigned entries, std::uint32_t kb,
                            std::uint32_t compressed_kb);
std::string DirectoryStatusText(int kind, unsigned items, std::uint32_t kb,
                                std::uint32_t compressed_kb);
// The longest text part 2 shows in any directory of the archive; with part 1's text (fixed
// while the archive is open) the window measures it to size both parts.
std::string LongestDirectoryStatus(const Model& m);

// Big-icon names shorter than 28 characters are centred, longer ones left-aligned.
bool CentreItemText(int mode, std::string_view name);

}  // namespace explorer

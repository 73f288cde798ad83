#include "explorer/window_layout.h"

#include <algorithm>

namespace explorer {
namespace {

constexpr int kPartMargin = 16;
constexpr int kButtonGap = 12;    // between the last toolbar button and ours
constexpr int kWindowMargin = 4;  // between ours and the window's edge
constexpr int kButtonWidth = 170;
constexpr int kUsefulButtonWidth = 100;
constexpr const char* kEllipsis = "...";

}  // namespace

StatusEdges LayOutStatusParts(int client_width, int total_text_width, int directory_text_width) {
  StatusEdges edges;
  edges.second = std::max(0, client_width - directory_text_width - kPartMargin);
  edges.first = std::max(0, edges.second - total_text_width - kPartMargin);
  return edges;
}

ButtonBox PlaceDestinationButton(int buttons_right, int client_width) {
  const int right_limit = client_width - kWindowMargin;
  ButtonBox box;
  box.left = buttons_right + kButtonGap;
  box.width = std::min(kButtonWidth, right_limit - box.left);
  if (box.width < kUsefulButtonWidth) {
    box.width = std::clamp(right_limit, 0, kUsefulButtonWidth);
    box.left = std::max(0, right_limit - box.width);
  }
  return box;
}

std::string PathEndThatFits(const std::string& path, int width,
                            const std::function<int(std::string_view)>& text_width) {
  if (text_width(path) <= width) return path;
  // The longest end that fits after the ellipsis, from a separator when one fits.
  for (const bool at_separator : {true, false}) {
    for (std::size_t start = 1; start < path.size(); ++start) {
      if (at_separator && path[start] != '\\' && path[start] != '/') continue;
      const bool inside_character = (static_cast<unsigned char>(path[start]) & 0xC0) == 0x80;
      if (inside_character) continue;  // a name's UTF-8 sequence is never cut
      std::string shown = kEllipsis + path.substr(start);
      if (text_width(shown) <= width) return shown;
    }
  }
  return kEllipsis;
}

}  // namespace explorer

/*
 * Computes the bar's geometry from plain sizes, apart from any painting. For example, client
 * 200×20 in the drop zone gives whole {1,3,100,19}.
 */
#include "shell/progress_layout.h"

#include <array>
#include <cstdio>

namespace shell {

std::string ProgressText(int percent) {
  std::array<char, 16> text{};
  // The percent is right-aligned in three places, so 7 becomes "  7%" and 100 becomes "100%".
  std::snprintf(text.data(), text.size(), "%3u%%", static_cast<unsigned>(percent));
  return text.data();
}

ProgressLayout LayoutProgress(int client_width, int client_height, bool explorer, int percent,
                              int text_width, int text_height) {
  ProgressLayout layout;
  Box& w = layout.whole;
  w.left = 1;
  w.top = 3;
  w.right = explorer ? client_width / 4 : client_width / 2;
  w.bottom = client_height - 1;
  // Fill is the width share used as an x coordinate. With whole {1,3,100,19} at 50%, fill =
  // 99*50/100 = 49, giving filled {1..49} and rest {49..100}.
  const int fill = (w.right - w.left) * percent / 100;
  layout.filled = {w.left, w.top, fill, w.bottom};
  layout.rest = {fill, w.top, w.right, w.bottom};
  layout.text = ProgressText(percent);
  // The text is centred in the bar. With a 30-pixel text, x = (99-30)/2 + 1 = 35.
  layout.text_x = (w.right - w.left - text_width) / 2 + w.left;
  layout.text_y = (w.bottom - w.top - text_height) / 2 + w.top;
  return layout;
}

StatusParts LayoutStatusParts(int client_width, int zero_width, int text20_width) {
  StatusParts parts;
  parts.third = client_width;
  // Works from the right edge with 8-pixel gaps. For example, width 300, "0" 8 and text 100 give
  // second 284 and first 176.
  parts.second = client_width - zero_width - 8;
  parts.first = parts.second - 8 - text20_width;
  return parts;
}

}  // namespace shell

/*
 * Places the logo at 60, or 6 below the upper texts; bottom 70, height 40, lower top 100 give logo
 * 76, shift 22.
 */
#include "shell/about_layout.h"

#include <algorithm>

namespace shell {
namespace {

constexpr int kLogoTop = 60;
constexpr int kGap = 6;

}  // namespace

AboutLayout LayOutAbout(int upper_texts_bottom, int lower_texts_top, int logo_height) {
  AboutLayout layout;
  layout.logo_top = std::max(kLogoTop, upper_texts_bottom + kGap);
  layout.shift = std::max(0, layout.logo_top + logo_height + kGap - lower_texts_top);
  return layout;
}

}  // namespace shell

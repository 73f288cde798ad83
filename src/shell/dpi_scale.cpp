/*
 * Scales pixel sizes chosen at 96 dpi to a screen's dpi, rounding to the nearest pixel, with an
 * optional cap from the room the screen leaves.
 */
#include "shell/dpi_scale.h"

#include <algorithm>

namespace shell {

int ScaleForDpi(int pixels, int dpi) {
  if (dpi <= 0) return pixels;
  // Adding half of 96 rounds instead of truncating: 100 px at 144 dpi is (14400 + 48) / 96 = 150.
  const long long scaled = static_cast<long long>(pixels) * dpi + kClassicDpi / 2;
  return static_cast<int>(scaled / kClassicDpi);
}

int ScaleForDpiWithin(int pixels, int dpi, int screen) {
  const int scaled = ScaleForDpi(pixels, dpi);
  // 370 at 192 dpi scales to 740. A screen of 600 caps it to 600, while a screen of 300 gives 370,
  // because the result never drops below the 96 dpi size.
  return screen > 0 ? std::min(scaled, std::max(pixels, screen)) : scaled;
}

}  // namespace shell

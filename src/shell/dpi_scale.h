// Pixel sizes chosen on a 96 dpi screen, scaled to the screen's dpi: the fonts of the texts
// inside a window grow with the dpi, so the room made for them must grow too.
#pragma once

namespace shell {

inline constexpr int kClassicDpi = 96;

// A size of `pixels` (0 or more) at 96 dpi as pixels at `dpi`, to the nearest; an unknown
// dpi (0 or less) leaves it as it is.
int ScaleForDpi(int pixels, int dpi);

// The same for a window's width or height: no more than the `screen` pixels the screen leaves
// for it when known, yet never less than at 96 dpi.
int ScaleForDpiWithin(int pixels, int dpi, int screen);

}  // namespace shell

// The about box's logo between its texts: nothing overlaps, whatever size the font gives
// the texts.
#include <gtest/gtest.h>

#include "shell/about_layout.h"

namespace {

TEST(AboutLayout, TheLogoSitsBetweenTheTexts) {
  struct Case {
    int upper_bottom, lower_top, logo_height, logo_top, shift;
  };
  // The logo is 64 pixels high; 6 pixels keep it off each text.
  for (const Case& c : {Case{50, 140, 64, 60, 0},  // the texts leave room at y = 60
                        Case{73, 165, 64, 79, 0},  // lower, still clear of the text below
                        Case{73, 140, 64, 79, 9},  // the text below moves down
                        Case{100, 90, 64, 106, 86}}) {
    const shell::AboutLayout layout =
        shell::LayOutAbout(c.upper_bottom, c.lower_top, c.logo_height);
    EXPECT_EQ(layout.logo_top, c.logo_top) << c.upper_bottom;
    EXPECT_EQ(layout.shift, c.shift) << c.upper_bottom;
    EXPECT_GE(layout.logo_top, c.upper_bottom);
    EXPECT_LE(layout.logo_top + c.logo_height, c.lower_top + layout.shift);
  }
}

}  // namespace

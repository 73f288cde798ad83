// Window sizes made for 96 dpi, scaled to the screen's dpi.
#include <gtest/gtest.h>

#include "shell/dpi_scale.h"

namespace {

struct Case {
  int pixels, dpi, screen, scaled, within;
};
constexpr Case kCases[] = {
    {370, 96, 1024, 370, 370},     // the classic screen: as designed
    {370, 144, 1024, 555, 555},    // 150 %
    {200, 120, 768, 250, 250},     // 125 %
    {15, 144, 768, 23, 23},        // 22.5 rounds to the nearest
    {650, 192, 1024, 1300, 1024},  // larger than the screen: the screen's size
    {650, 144, 600, 975, 650},     // a screen smaller than the design keeps the design
    {550, 144, 0, 825, 825},       // an unknown screen size limits nothing
    {370, 0, 1024, 370, 370},      // an unknown dpi: as designed
    {370, -1, 1024, 370, 370},    {0, 144, 1024, 0, 0},
};

TEST(DpiScale, SizesGrowWithTheDpi) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.pixels << " px at " << c.dpi << " dpi");
    EXPECT_EQ(shell::ScaleForDpi(c.pixels, c.dpi), c.scaled);
    EXPECT_EQ(shell::ScaleForDpiWithin(c.pixels, c.dpi, c.screen), c.within);
  }
}

}  // namespace

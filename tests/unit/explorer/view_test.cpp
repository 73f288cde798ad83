/*
 * Checks the explorer view's arithmetic on models filled with TAR entries. Layout turns font
 * metrics, an icon mode, a top offset of 30 and a 640 by 400 client area into a Geometry. HitTest,
 * Scroll and ScrollBar then read that Geometry to move or report the model's selection and
 * scroll_position. The status texts and label centring are checked on the model's kind, totals and
 * item count, or on a name alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "explorer/model.h"
#include "explorer/view.h"
#include "explorer_fixture.h"

namespace {

using explorer::Geometry;
using explorer::Model;
using explorer::ScrollCode;

// A model holding `n` file items.
Model ModelWithItems(int n) {
  Model m;
  m.kind = explorer::kKindTar;
  for (int i = 0; i < n; ++i) explorer_test::AddTarEntry(m, "f" + std::to_string(i));
  explorer::RebuildView(m);
  return m;
}

// Average character width 7, line height 16: cells 210 x 65.
const explorer::Metrics kMetrics{7, 16, 32};

TEST(ExplorerView, LayoutOfBothModes) {
  const Geometry big = explorer::Layout(kMetrics, explorer::kBigIcons, 30, 640, 400);
  EXPECT_EQ(big.cell_width, 210);
  EXPECT_EQ(big.cell_height, 65);
  EXPECT_EQ(big.columns, 3);  // (640 + 4) / 210
  EXPECT_EQ(big.rows, 6);     // 400 / 65
  EXPECT_EQ(big.items_per_page, 18);
  const Geometry small = explorer::Layout(kMetrics, explorer::kSmallIcons, 30, 640, 400);
  EXPECT_EQ(small.columns, 1);
  // Small icons keep one column; a row is the big cell's 65 pixels divided by 2.8, about 23.21,
  // which fits 16 whole times in 386.
  EXPECT_FLOAT_EQ(small.row_height, 65.0f / 2.8f);
  EXPECT_EQ(small.rows, 16);  // (400 - 14) / 23.21
  // A narrow icon font still leaves room for two icons.
  const Geometry narrow = explorer::Layout({1, 16, 32}, explorer::kBigIcons, 0, 640, 400);
  EXPECT_EQ(narrow.cell_width, 64);
}

TEST(ExplorerView, HitTestTable) {
  const Geometry big = explorer::Layout(kMetrics, explorer::kBigIcons, 30, 640, 400);
  struct Case {
    int items, x, y, selection, column, row;
  };
  // Cells are 210 by 65 below the offset 30, and an item's index is row times 3 plus column.
  // Traces: x 635 gives column 3, kept to the last column 2, so index 5; y 300 gives (300 - 30) /
  // 65 = row 4, index 12, past the 10 items, so the first visible item is chosen.
  const Case cases[] = {
      {10, 5, 31, 0, 0, 0},     // first cell
      {10, 220, 31, 1, 1, 0},   // second column
      {10, 5, 100, 3, 0, 1},    // second row
      {10, 635, 100, 5, 2, 1},  // right of the last column: the last column
      {10, 5, 300, 0, 0, 0},    // below the last item: the first visible item
      {1, 600, 390, 0, 0, 0},   // one item: every click selects it
  };
  for (const Case& c : cases) {
    Model m = ModelWithItems(c.items);
    explorer::HitTest(m, big, c.x, c.y);
    EXPECT_EQ(m.selection, c.selection) << c.x << "," << c.y;
    EXPECT_EQ(m.selection_column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(m.selection_row, c.row) << c.x << "," << c.y;
  }
  Model empty = ModelWithItems(0);
  empty.selection = 5;
  explorer::HitTest(empty, big, 5, 31);
  EXPECT_EQ(empty.selection, 5);  // an empty view ignores clicks

  const Geometry small = explorer::Layout(kMetrics, explorer::kSmallIcons, 30, 640, 400);
  Model m = ModelWithItems(10);
  // 94 minus the offset 30 and the 14 pixels above the list leaves 50, and 50 / 23.21 is row 2.
  explorer::HitTest(m, small, 300, 30 + 14 + 50);  // row 2 of the list
  EXPECT_EQ(m.selection, 2);
}

TEST(ExplorerView, ScrollTableBigIcons) {
  // 3 columns x 6 rows = 18 per page.
  const Geometry g = explorer::Layout(kMetrics, explorer::kBigIcons, 30, 640, 400);
  struct Case {
    int items, from;
    ScrollCode code;
    int thumb, to;
  };
  // A line is one row of 3 items and a page is 18. The last position is 24: 40 items fill 14 rows,
  // and 14 minus 6 visible rows leaves 8 rows, times 3. So page down from 18 stops at 24.
  const Case cases[] = {
      {40, 0, ScrollCode::kLineDown, 0, 3},   {40, 3, ScrollCode::kLineUp, 0, 0},
      {40, 0, ScrollCode::kLineUp, 0, 0},     {18, 0, ScrollCode::kLineDown, 0, 0},
      {40, 0, ScrollCode::kPageDown, 0, 18},  {40, 18, ScrollCode::kPageDown, 0, 24},
      {40, 9, ScrollCode::kPageUp, 0, 0},     {40, 24, ScrollCode::kPageUp, 0, 6},
      {40, 0, ScrollCode::kThumb, 10, 9},     {40, 0, ScrollCode::kThumb, 30, 33},
      {40, 12, ScrollCode::kTop, 0, 0},
  };
  for (const Case& c : cases) {
    Model m = ModelWithItems(c.items);
    m.scroll_position = c.from;
    explorer::Scroll(m, g, c.code, c.thumb);
    EXPECT_EQ(m.scroll_position, c.to) << c.items << " from " << c.from;
  }
}

TEST(ExplorerView, ScrollTableSmallIcons) {
  const Geometry g = explorer::Layout(kMetrics, explorer::kSmallIcons, 30, 640, 400);  // K 16
  struct Case {
    int items, from;
    ScrollCode code;
    int thumb, to;
  };
  // One item per row and 16 per page, so the last position is 40 minus 16, 24: moving down from it
  // stays there, and a thumb at 30 is clamped to it.
  const Case cases[] = {
      {40, 0, ScrollCode::kLineDown, 0, 1},   {40, 24, ScrollCode::kLineDown, 0, 24},
      {40, 0, ScrollCode::kPageDown, 0, 16},  {40, 16, ScrollCode::kPageDown, 0, 24},
      {40, 24, ScrollCode::kPageDown, 0, 24}, {40, 10, ScrollCode::kPageUp, 0, 0},
      {40, 0, ScrollCode::kThumb, 5, 5},      {40, 0, ScrollCode::kThumb, 30, 24},
      {40, 12, ScrollCode::kTop, 0, 12},
  };
  for (const Case& c : cases) {
    Model m = ModelWithItems(c.items);
    m.scroll_position = c.from;
    explorer::Scroll(m, g, c.code, c.thumb);
    EXPECT_EQ(m.scroll_position, c.to) << c.items << " from " << c.from;
  }
}

TEST(ExplorerView, SelectionKeepsItsItemWhenScrolling) {
  const Geometry g = explorer::Layout(kMetrics, explorer::kBigIcons, 30, 640, 400);
  Model m = ModelWithItems(40);
  // Item 4 sits on row 1 (4 / 3); one line down moves the view by a row, so the same item is now
  // on row 0.
  m.selection = 4;
  m.selection_row = 1;
  explorer::Scroll(m, g, ScrollCode::kLineDown);
  EXPECT_EQ(m.selection, 4);
  EXPECT_EQ(m.selection_row, 0);
}

TEST(ExplorerView, ScrollBarHidesWhenEverythingFits) {
  const Geometry g = explorer::Layout(kMetrics, explorer::kBigIcons, 30, 640, 400);
  EXPECT_FALSE(explorer::ScrollBar(ModelWithItems(18), g).visible);
  Model m = ModelWithItems(40);
  auto bar = explorer::ScrollBar(m, g);
  EXPECT_TRUE(bar.visible);
  EXPECT_EQ(bar.range_max, 40);
  EXPECT_EQ(bar.page, 18);
  m.scroll_position = 22;
  EXPECT_EQ(explorer::ScrollBar(m, g).position, 40);  // at the end the thumb is at N
}

// Totals past 4 GiB (ZIP64 members) are counted whole.
TEST(ExplorerView, TotalsPast4GiBAreCountedWhole) {
  Model zip = ModelWithItems(2);
  zip.kind = explorer::kKindZip;
  // 4831838208 bytes is exactly 4718592 Kb and above the 32-bit maximum 4294967295; 4700000 bytes
  // rounds up to 4590 Kb.
  zip.totals = {1, 4831838208u, 4700000};
  zip.directory_total = 4700000;
  // For ZIP the directory line shows directory_total2 as the size and directory_total as the
  // compressed size, and counts the view's 2 items rather than the totals' file count.
  zip.directory_total2 = 4831838208u;
  EXPECT_EQ(explorer::TotalStatus(zip), "total :   1 Files  4718592 Kb    4590 Kb compress.");
  EXPECT_EQ(explorer::DirectoryStatus(zip), "in dir :  2 Files 4718592 Kb   4590 Kb comp.");
}

TEST(ExplorerView, StatusTextsAndKbRounding) {
  EXPECT_EQ(explorer::KbRoundedUp(0), 0u);
  EXPECT_EQ(explorer::KbRoundedUp(1), 1u);
  EXPECT_EQ(explorer::KbRoundedUp(1024), 1u);
  EXPECT_EQ(explorer::KbRoundedUp(1025), 2u);

  Model tar = ModelWithItems(2);
  tar.totals = {2, 3000, 0};
  // 2049 bytes is just over 2 Kb, so it rounds up to 3.
  tar.directory_total = 2049;
  EXPECT_EQ(explorer::TotalStatus(tar), "total :   2 Files        3 Kb ");
  EXPECT_EQ(explorer::DirectoryStatus(tar), "in dir :  2 Files       3 Kb ");

  Model zip = ModelWithItems(2);
  zip.kind = explorer::kKindZip;
  zip.totals = {12, 10240, 5000};
  zip.directory_total = 1000;
  zip.directory_total2 = 5000;
  EXPECT_EQ(explorer::TotalStatus(zip), "total :  12 Files       10 Kb       5 Kb compress.");
  EXPECT_EQ(explorer::DirectoryStatus(zip), "in dir :  2 Files       5 Kb      1 Kb comp.");
  EXPECT_EQ(explorer::DestinationStatus("c:\\out"), "extract to c:\\out");
}

TEST(ExplorerView, LongNamesAreLeftAlignedInBigIcons) {
  EXPECT_TRUE(explorer::CentreItemText(explorer::kBigIcons, std::string(27, 'a')));
  EXPECT_FALSE(explorer::CentreItemText(explorer::kBigIcons, std::string(28, 'a')));
  EXPECT_FALSE(explorer::CentreItemText(explorer::kSmallIcons, "abc"));
}

TEST(ExplorerView, NamesAreMeasuredInCharactersNotBytes) {
  std::string cyrillic;
  // Each letter is two bytes in UTF-8, so a byte count would put this 54-byte name past the limit.
  for (int i = 0; i < 27; ++i) cyrillic += "ж";  // 54 bytes, 27 letters
  EXPECT_TRUE(explorer::CentreItemText(explorer::kBigIcons, cyrillic));
  EXPECT_FALSE(explorer::CentreItemText(explorer::kBigIcons, cyrillic + "ж"));
}

}  // namespace

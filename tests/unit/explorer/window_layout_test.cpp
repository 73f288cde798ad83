// The explorer window's status parts, destination button and the end of a long destination,
// and the status texts the parts are sized for.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "explorer/model.h"
#include "explorer/view.h"
#include "explorer/window_layout.h"
#include "platform/utf8_text.h"

namespace {

// Every character 6 pixels wide.
int SixEach(std::string_view text) {
  return static_cast<int>(text.size()) * 6;
}

TEST(ExplorerWindowLayout, StatusPartsTakeTheirTextsWidthAndAMargin) {
  struct Case {
    int client, total, directory, first, second;
  };
  for (const Case& c :
       {Case{650, 300, 260, 58, 374}, Case{400, 300, 260, 0, 124},  // part 0 shrinks to nothing
        Case{200, 300, 260, 0, 0}}) {
    const explorer::StatusEdges edges = explorer::LayOutStatusParts(c.client, c.total, c.directory);
    EXPECT_EQ(edges.first, c.first) << c.client;
    EXPECT_EQ(edges.second, c.second) << c.client;
  }
}

TEST(ExplorerWindowLayout, DestinationButtonStaysInsideTheWindow) {
  struct Case {
    int buttons_right, client, left, width;
  };
  for (const Case& c : {Case{458, 800, 470, 170},  // room for the whole button
                        Case{458, 642, 470, 168},  // narrowed to the window's edge
                        Case{400, 642, 412, 170},  // hidden buttons: it follows the last one
                        Case{458, 560, 456, 100},  // too little room: at the right edge
                        Case{458, 372, 268, 100}, Case{458, 60, 0, 56}, Case{458, 0, 0, 0}}) {
    const explorer::ButtonBox box = explorer::PlaceDestinationButton(c.buttons_right, c.client);
    EXPECT_EQ(box.left, c.left) << c.client;
    EXPECT_EQ(box.width, c.width) << c.client;
    EXPECT_LE(box.left + box.width, std::max(0, c.client - 4)) << c.client;
  }
}

TEST(ExplorerWindowLayout, ALongDestinationShowsItsEnd) {
  const std::string path = "C:\\Documents and Settings\\Jane Doe\\My Documents\\Extracted";
  struct Case {
    int width;
    const char* shown;
  };
  for (const Case& c : {Case{1000, "C:\\Documents and Settings\\Jane Doe\\My Documents\\Extracted"},
                        Case{6 * 28, "...\\My Documents\\Extracted"}, Case{6 * 12, "...Extracted"},
                        Case{6 * 8, "...acted"}, Case{6 * 2, "..."}}) {
    EXPECT_EQ(explorer::PathEndThatFits(path, c.width, SixEach), c.shown) << c.width;
  }
}

// A font draws a stray byte as one narrow mark: were the end allowed to start inside a
// character, that mark would fit where the whole character does not.
int SixEachCharacterOneEachBadByte(std::string_view text) {
  int width = 0;
  for (const char16_t unit : utf8_text::ToUtf16(text)) width += unit == u'\uFFFD' ? 1 : 6;
  return width;
}

TEST(ExplorerWindowLayout, ALongDestinationIsNeverCutInsideACharacter) {
  const std::string path = "C:\\отчёт";
  EXPECT_EQ(explorer::PathEndThatFits(path, 6 * 6 + 1, SixEachCharacterOneEachBadByte), "...чёт");
}

TEST(ExplorerWindowLayout, PartsAreSizedForTheLongestTextsOfTheArchive) {
  explorer::Model zip;
  zip.kind = explorer::kKindZip;
  zip.totals = {1500, 5u * 1024 * 1024, 1024 * 1024};
  EXPECT_EQ(explorer::TotalStatus(zip), "total : 1500 Files     5120 Kb    1024 Kb compress.");
  EXPECT_EQ(explorer::LongestDirectoryStatus(zip), "in dir :1501 Files    5120 Kb   1024 Kb comp.");
  explorer::Model tar;
  tar.kind = explorer::kKindTar;
  tar.totals = {3, 2048, 0};
  EXPECT_EQ(explorer::LongestDirectoryStatus(tar), "in dir :  4 Files       2 Kb ");
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "explorer/model.h"

namespace {

using explorer::Model;

// A listing line with the name at the kind's column and the two size figures.
std::string Line(const Model& m, unsigned size1, unsigned size2, const std::string& name) {
  char head[32];
  std::snprintf(head, sizeof(head), "%8u%8u", size1, size2);
  std::string line = head;
  line.resize(m.name_column, ' ');
  return line + name;
}

Model MakeModel(int kind, const std::vector<std::pair<unsigned, std::string>>& names) {
  Model m;
  m.kind = kind;
  explorer::SetColumns(m, kind);
  for (const auto& [size, name] : names) m.entries.push_back(Line(m, size, size * 2, name));
  explorer::RebuildView(m);
  return m;
}

std::vector<std::string> FileNames(const Model& m) {
  std::vector<std::string> names;
  for (const auto& line : m.files) names.emplace_back(explorer::EntryPath(m, line));
  return names;
}

using Names = std::vector<std::string>;

TEST(ExplorerModel, ColumnsFollowTheKind) {
  Model m;
  explorer::SetColumns(m, explorer::kKindTar);
  EXPECT_EQ(m.name_column, 33u);
  EXPECT_EQ(m.info_column, 8u);
  for (int kind : {explorer::kKindZip, explorer::kKindArj, explorer::kKindExe}) {
    explorer::SetColumns(m, kind);
    EXPECT_EQ(m.name_column, 57u);
    EXPECT_EQ(m.info_column, 16u);
  }
}

TEST(ExplorerModel, ImplicitDirectoriesAndNavigation) {
  Model m = MakeModel(explorer::kKindTar, {{10, "a/b/c.txt"}, {20, "a/d.txt"}});
  EXPECT_EQ(m.directories, Names({"a"}));
  EXPECT_TRUE(m.files.empty());
  EXPECT_EQ(explorer::ItemCount(m), 1);

  explorer::EnterDirectory(m, "a");
  EXPECT_EQ(m.prefix, "a/");
  EXPECT_EQ(m.directories, Names({"..", "b"}));
  EXPECT_EQ(FileNames(m), Names({"a/d.txt"}));
  EXPECT_EQ(m.directory_total, 20u);

  explorer::EnterDirectory(m, "b");
  EXPECT_EQ(m.prefix, "a/b/");
  explorer::GoUp(m);
  EXPECT_EQ(m.prefix, "a/");
  explorer::EnterDirectory(m, "..");
  EXPECT_EQ(m.prefix, "");
  explorer::GoUp(m);  // at the root it stays at the root
  EXPECT_EQ(m.prefix, "");
  explorer::EnterDirectory(m, "a");
  explorer::EnterDirectory(m, "b");
  explorer::GoToRoot(m);
  EXPECT_EQ(m.prefix, "");
}

TEST(ExplorerModel, DirectoryEntryIsNotAFileOfItself) {
  Model m = MakeModel(explorer::kKindTar, {{0, "a/"}, {5, "a/x"}});
  EXPECT_EQ(m.directories, Names({"a"}));
  EXPECT_TRUE(m.files.empty());
  explorer::EnterDirectory(m, "a");
  EXPECT_EQ(FileNames(m), Names({"a/x"}));
}

TEST(ExplorerModel, DirectoriesOnceEachButCaseVariantsTwice) {
  Model m = MakeModel(explorer::kKindTar,
                      {{1, "Docs/a.txt"}, {1, "docs/b.txt"}, {1, "docs/c.txt"}, {1, "z/y"},
                       {1, "B/q"}});
  EXPECT_EQ(m.directories, Names({"B", "Docs", "docs", "z"}));  // case-insensitive order
  explorer::EnterDirectory(m, "Docs");
  EXPECT_EQ(FileNames(m), Names({"Docs/a.txt", "docs/b.txt", "docs/c.txt"}));
  explorer::GoToRoot(m);
  explorer::EnterDirectory(m, "docs");
  EXPECT_EQ(FileNames(m).size(), 3u);
}

TEST(ExplorerModel, ZipTotalsCountOnlyTheCurrentDirectory) {
  Model m = MakeModel(explorer::kKindZip, {{100, "top.txt"}, {1000, "sub/deep.txt"}});
  EXPECT_EQ(m.directory_total, 100u);   // compressed, columns 0-7
  EXPECT_EQ(m.directory_total2, 200u);  // uncompressed, columns 8-15
  Model tar = MakeModel(explorer::kKindTar, {{100, "top.txt"}});
  EXPECT_EQ(tar.directory_total2, 0u);  // a TAR line's second figure is not summed
}

TEST(ExplorerModel, ViewIndexesDirectoriesFirst) {
  Model m = MakeModel(explorer::kKindTar, {{1, "f1"}, {1, "d/x"}, {1, "f2"}});
  EXPECT_EQ(explorer::DirectoryCount(m), 1);
  EXPECT_FALSE(explorer::IsFileItem(m, 0));
  EXPECT_TRUE(explorer::IsFileItem(m, 1));
  EXPECT_TRUE(explorer::IsFileItem(m, 2));
  EXPECT_FALSE(explorer::IsFileItem(m, 3));
  EXPECT_EQ(explorer::EntryPath(m, explorer::ItemText(m, 2)), "f2");
}

TEST(ExplorerModel, RebuildResetsSelectionAndScroll) {
  Model m = MakeModel(explorer::kKindTar, {{1, "f1"}, {1, "f2"}});
  m.selection = 1;
  m.scroll_position = 1;
  m.selection_row = 1;
  explorer::RebuildView(m);
  EXPECT_EQ(m.selection, 0);
  EXPECT_EQ(m.scroll_position, 0);
  EXPECT_EQ(m.selection_row, 0);
}

TEST(ExplorerModel, SizeFieldsAndCaption) {
  EXPECT_EQ(explorer::SizeField("     123     456", 0), 123u);
  EXPECT_EQ(explorer::SizeField("     123     456", 8), 456u);
  EXPECT_EQ(explorer::SizeField("  12x456", 0), 12u);
  EXPECT_EQ(explorer::SizeField("", 0), 0u);
  Model m;
  m.archive_path = "c:\\x.tar";
  m.prefix = "docs/";
  EXPECT_EQ(explorer::Caption(m), "Brivana Explorer -[c:\\x.tar/docs/]");
}

TEST(ExplorerModel, ShortLinesHaveNoName) {
  Model m;
  m.kind = explorer::kKindZip;
  explorer::SetColumns(m, m.kind);
  m.entries = {"short line", std::string(57, ' ')};
  explorer::RebuildView(m);
  EXPECT_EQ(explorer::ItemCount(m), 0);
}

}  // namespace

/*
 * Checks how RebuildView turns a flat list of entries into the view of one directory. Folders are
 * inferred from the paths and listed once per spelling, in case-insensitive order, ahead of the
 * files, with a '..' item below the root. Totals cover only the current directory's own files. The
 * tests move through the archive and check what each navigation call leaves in the prefix, the
 * directories, the files and the totals.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archives/formats.h"
#include "explorer/model.h"

namespace {

using explorer::Model;

// The kind is cast straight to a FormatId, so this helper relies on the kinds used having the same
// values as their format ids. TAR entries get the size as given and twice that as packed; the
// others get twice it as size, so the totals show which field each kind adds up.
Model MakeModel(int kind, const std::vector<std::pair<unsigned, std::string>>& names) {
  Model m;
  m.kind = kind;
  m.format = &archives::FormatOf(static_cast<archives::FormatId>(kind));
  for (const auto& [size, name] : names) {
    archives::Entry entry;
    entry.name = name;
    entry.packed = m.kind == explorer::kKindTar ? size * 2 : size;
    entry.size = m.kind == explorer::kKindTar ? size : size * 2;
    m.entries.push_back(entry);
  }
  explorer::RebuildView(m);
  return m;
}

// m.files holds indexes into m.entries, in view order.
std::vector<std::string> FileNames(const Model& m) {
  std::vector<std::string> names;
  for (const std::size_t i : m.files) names.push_back(m.entries[i].name);
  return names;
}

using Names = std::vector<std::string>;

// No entry is named a/ itself, yet a shows as a folder. At the root there is no '..', so that
// folder is the single item.
TEST(ExplorerModel, ImplicitDirectoriesAndNavigation) {
  Model m = MakeModel(explorer::kKindTar, {{10, "a/b/c.txt"}, {20, "a/d.txt"}});
  EXPECT_EQ(m.directories, Names({"a"}));
  EXPECT_TRUE(m.files.empty());
  EXPECT_EQ(explorer::ItemCount(m), 1);

  explorer::EnterDirectory(m, "a");
  EXPECT_EQ(m.prefix, "a/");
  EXPECT_EQ(m.directories, Names({"..", "b"}));
  EXPECT_EQ(FileNames(m), Names({"a/d.txt"}));
  // Only a/d.txt counts: c.txt, 10 bytes, lies one level deeper, in b.
  EXPECT_EQ(m.directory_total, 20u);

  explorer::EnterDirectory(m, "b");
  EXPECT_EQ(m.prefix, "a/b/");
  explorer::GoUp(m);
  EXPECT_EQ(m.prefix, "a/");
  // Entering '..' goes up, as GoUp does.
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
  // The folder list keeps both spellings, Docs and docs, but entering either lists the files of
  // all three entries, so files are matched to the prefix without regard to case.
  EXPECT_EQ(FileNames(m), Names({"Docs/a.txt", "docs/b.txt", "docs/c.txt"}));
  explorer::GoToRoot(m);
  explorer::EnterDirectory(m, "docs");
  EXPECT_EQ(FileNames(m).size(), 3u);
}

TEST(ExplorerModel, ZipTotalsCountOnlyTheCurrentDirectory) {
  Model m = MakeModel(explorer::kKindZip, {{100, "top.txt"}, {1000, "sub/deep.txt"}});
  // With ZIP the first total is the packed figure, 100, and the second is the size, 200. Only
  // top.txt counts, not sub/deep.txt.
  EXPECT_EQ(m.directory_total, 100u);   // compressed
  EXPECT_EQ(m.directory_total2, 200u);  // uncompressed
  Model tar = MakeModel(explorer::kKindTar, {{100, "top.txt"}});
  EXPECT_EQ(tar.directory_total2, 0u);  // TAR keeps no compressed size: one figure
}

TEST(ExplorerModel, ViewIndexesDirectoriesFirst) {
  Model m = MakeModel(explorer::kKindTar, {{1, "f1"}, {1, "d/x"}, {1, "f2"}});
  EXPECT_EQ(explorer::DirectoryCount(m), 1);
  EXPECT_FALSE(explorer::IsFileItem(m, 0));
  EXPECT_TRUE(explorer::IsFileItem(m, 1));
  EXPECT_TRUE(explorer::IsFileItem(m, 2));
  // Index 3 lies past the three items, one folder and two files, so it is not a file item.
  EXPECT_FALSE(explorer::IsFileItem(m, 3));
  EXPECT_EQ(explorer::ItemPath(m, 2), "f2");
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

// A size of nine digits widens the TAR line: the name, the size, its Kb and the total still
// come from the entry.
TEST(ExplorerModel, WideSizesKeepTheirNameAndTotal) {
  Model m;
  m.kind = explorer::kKindTar;
  m.format = &archives::FormatOf(archives::FormatId::kTar);
  archives::Entry entry;
  entry.name = "big.bin";
  entry.size = 123456789;
  entry.time = {2004, 3, 5, 14, 7, 0};
  m.entries.push_back(entry);
  explorer::RebuildView(m);
  ASSERT_EQ(explorer::ItemCount(m), 1);
  EXPECT_EQ(explorer::ItemPath(m, 0), "big.bin");
  EXPECT_EQ(m.directory_total, 123456789u);
  // 123456789 bytes are 120564 Kb rounded up. The nine-digit size widens the line, yet InfoText
  // still starts with the single blank before the Kb figure.
  EXPECT_EQ(explorer::InfoText(m, 0), " 120564 Kb 05/03/04 14:07 ");
  EXPECT_EQ(explorer::ItemText(m, 0), "123456789 120564 Kb 05/03/04 14:07 big.bin");
}

TEST(ExplorerModel, Caption) {
  Model m;
  m.archive_path = "c:\\x.tar";
  m.prefix = "docs/";
  // The prefix follows the archive path after a '/', even when the path itself uses backslashes.
  EXPECT_EQ(explorer::Caption(m), "Brivana Explorer -[c:\\x.tar/docs/]");
}

TEST(ExplorerModel, EntriesWithoutANameAreNotShown) {
  Model m;
  m.kind = explorer::kKindZip;
  m.format = &archives::FormatOf(archives::FormatId::kZip);
  m.entries.resize(2);
  explorer::RebuildView(m);
  // Both default entries have empty names, so the view gets no items from them.
  EXPECT_EQ(explorer::ItemCount(m), 0);
}

}  // namespace

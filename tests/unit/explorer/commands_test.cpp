// The explorer's commands on real archives: deletion and its selection rule, the limitation
// boxes, dropped files on TAR and ZIP, extraction for use and the clean-up on close, the Open
// command.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "archives/zip/zip_reader.h"
#include "arj_crafted.h"
#include "crafted_zip.h"
#include "common/settings.h"
#include "explorer/archive_settings.h"
#include "explorer/commands.h"
#include "explorer/engines.h"
#include "explorer/explorer_console.h"
#include "explorer/menus.h"
#include "explorer/model.h"
#include "explorer/open_archive.h"
#include "explorer/view.h"
#include "explorer_fixture.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "temp_override.h"
#include "test_files.h"

namespace {

using explorer::Model;
using testing_support::FixturePath;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr const char* kArjLimitation =
    "For the moment brivana is only able to\nList and extract ARJ type file \n\nIf you want to "
    "create an archive :\nCreate a TAR and zip it to TGZ\n";

class CommandsTest : public explorer_test::ExplorerTest {
 protected:
  // Selects the file item whose entry path is `entry`.
  static void Select(Model& m, const std::string& entry) {
    for (int i = 0; i < explorer::ItemCount(m); ++i) {
      if (explorer::IsFileItem(m, i) && explorer::ItemPath(m, i) == entry) {
        m.selection = i;
        return;
      }
    }
    ADD_FAILURE() << "no item " << entry;
  }
  static std::vector<std::string> FileNames(const Model& m) {
    std::vector<std::string> names;
    for (const std::size_t i : m.files) names.push_back(m.entries[i].name);
    return names;
  }
  const std::vector<scripted::Box>& Boxes() const { return scripted::Current().boxes; }
};

TEST_F(CommandsTest, DeleteMovesTheSelectionBackByOne) {
  struct Case {
    int index, column, row;                    // before
    int want_index, want_column, want_row;     // after
  };
  // Three columns: the first item of a row goes to the last column of the row above.
  const Case cases[] = {
      {3, 0, 1, 2, 2, 0},
      {4, 1, 1, 3, 0, 1},
      {0, 0, 0, 0, 0, 0},
      {5, 2, 1, 4, 1, 1},
  };
  explorer::Geometry g;
  g.columns = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Model m;
    ASSERT_TRUE(Open(m, WriteTar("six.tar", {{"f0", "0"}, {"f1", "1"}, {"f2", "2"},
                                             {"f3", "3"}, {"f4", "4"}, {"f5", "5"}})));
    m.selection = c.index;
    m.selection_column = c.column;
    m.selection_row = c.row;
    const std::string deleted = "f" + std::to_string(c.index);
    explorer::DeleteSelected(m, g);
    EXPECT_EQ(explorer::ItemCount(m), 5);
    const std::vector<std::string> names = FileNames(m);
    EXPECT_EQ(std::count(names.begin(), names.end(), deleted), 0);
    EXPECT_EQ(m.selection, c.want_index);
    EXPECT_EQ(m.selection_column, c.want_column);
    EXPECT_EQ(m.selection_row, c.want_row);
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(CommandsTest, WritesOnArjShowTheLimitationOncePerFile) {
  const std::string arj = Path("a.arj");
  WriteFile(arj, ReadFile(FixturePath("arj/text_lf3.arj")));
  Model m;
  ASSERT_TRUE(Open(m, arj));
  ASSERT_EQ(m.kind, explorer::kKindArj);
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(Path(name), name);
  explorer::AddDroppedFiles(commands_, m, {Path("a.txt"), Path("b.txt"), Path("c.txt")});
  ASSERT_EQ(Boxes().size(), 3u);
  for (const scripted::Box& box : Boxes()) {
    EXPECT_EQ(box.caption, "Limitation");
    EXPECT_EQ(box.text, kArjLimitation);
  }
  EXPECT_EQ(ReadFile(arj), ReadFile(FixturePath("arj/text_lf3.arj")));

  scripted::Reset();
  Select(m, "lf3.txt");
  explorer::DeleteSelected(m, explorer::Geometry{});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Limitation");
  EXPECT_EQ(Boxes()[0].text, kArjLimitation);
  EXPECT_EQ(FileNames(m), std::vector<std::string>{"lf3.txt"});
}

// A drop on a ZIP archive is one rewrite with every file; a member of the same name is
// replaced, and deleting works as for TAR.
TEST_F(CommandsTest, DroppedFilesAreAddedToZipAndDeleteRemovesThem) {
  commands_.archive_settings.save_directory_info = false;
  const std::string zip = Path("z.zip");
  WriteFile(zip, zip_testing::BuildZip({{"first.txt", "1"}, {"a.txt", "old a"}}));
  Model m;
  ASSERT_TRUE(Open(m, zip));
  for (const char* name : {"c.txt", "a.txt", "b.txt"}) WriteFile(Path(name), name);
  explorer::AddDroppedFiles(commands_, m, {Path("c.txt"), Path("a.txt"), Path("b.txt")});
  EXPECT_EQ(FileNames(m), (std::vector<std::string>{"first.txt", "c.txt", "a.txt", "b.txt"}));
  EXPECT_EQ(m.totals.entries, 4u);
  EXPECT_TRUE(Boxes().empty());
  Model reread;
  ASSERT_TRUE(Open(reread, zip));
  EXPECT_EQ(FileNames(reread), FileNames(m));

  Select(m, "a.txt");
  explorer::DeleteSelected(m, explorer::Geometry{});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(FileNames(m), (std::vector<std::string>{"first.txt", "c.txt", "b.txt"}));
  ASSERT_TRUE(Open(reread, zip));
  EXPECT_EQ(FileNames(reread), FileNames(m));
}

// A path as the commands hand it to a format: '/' between its folders.
std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// What a format's add and remove were asked, for a format made writable by a test.
struct AskedOfFormat {
  std::vector<std::string> added;
  std::vector<std::string> removed;
};
AskedOfFormat& Asked() {
  static AskedOfFormat asked;
  return asked;
}

archives::ListOutcome RecordAdd(archives::Session&, const std::string&,
                                const std::vector<std::string>& paths, archives::AddOptions,
                                archives::EntryList& entries, archives::Events&) {
  for (const std::string& path : paths) {
    Asked().added.push_back(path);
    archives::Entry entry;
    entry.name = std::string(explorer::LastComponent(path));
    entries.push_back(entry);
  }
  archives::ListOutcome outcome;
  outcome.entries = static_cast<std::uint32_t>(entries.size());
  return outcome;
}

bool RecordRemove(archives::Session&, const std::string&, const std::string& name,
                  archives::Events&) {
  Asked().removed.push_back(name);
  return true;
}

// The commands ask the archive's format what it can do, not which kind it is: a ZIP archive
// whose format can add and remove is changed through it, with no limitation box.
TEST_F(CommandsTest, CommandsAskTheFormatWhetherItCanAddOrRemove) {
  Asked() = AskedOfFormat{};
  archives::ArchiveFormat writable_zip = archives::FormatOf(archives::FormatId::kZip);
  writable_zip.add = RecordAdd;
  writable_zip.remove = RecordRemove;
  ASSERT_TRUE(archives::CanAdd(writable_zip) && archives::CanRemove(writable_zip));
  Model m;
  ASSERT_TRUE(Open(m, FixturePath("zip/zip_deflate_dirs.zip")));
  ASSERT_EQ(m.kind, explorer::kKindZip);
  m.format = &writable_zip;
  for (const char* name : {"a.txt", "b.txt"}) WriteFile(Path(name), name);
  explorer::AddDroppedFiles(commands_, m, {Path("a.txt"), Path("b.txt")});
  EXPECT_EQ(Asked().added,
            (std::vector<std::string>{Slashed(Path("a.txt")), Slashed(Path("b.txt"))}));
  const std::vector<std::string> names = FileNames(m);
  EXPECT_NE(std::find(names.begin(), names.end(), "b.txt"), names.end());
  Select(m, "b.txt");
  explorer::DeleteSelected(m, explorer::Geometry{});
  EXPECT_EQ(Asked().removed, std::vector<std::string>{"b.txt"});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(m.format, &writable_zip);  // the relisting after the removal keeps the format
}

TEST_F(CommandsTest, DroppedFilesAreAddedToTarInOrder) {
  commands_.archive_settings.save_directory_info = false;
  Model m;
  ASSERT_TRUE(Open(m, WriteTar("t.tar", {{"first.txt", "1"}})));
  for (const char* name : {"c.txt", "a.txt", "b.txt"}) WriteFile(Path(name), name);
  explorer::AddDroppedFiles(commands_, m, {Path("c.txt"), Path("a.txt"), Path("b.txt")});
  EXPECT_EQ(FileNames(m), (std::vector<std::string>{"first.txt", "c.txt", "a.txt", "b.txt"}));
  EXPECT_TRUE(Boxes().empty());
  Model reread;
  ASSERT_TRUE(Open(reread, Path("t.tar")));
  EXPECT_EQ(FileNames(reread), FileNames(m));
}

TEST_F(CommandsTest, FailedDeleteShowsItsBoxAndChangesNothing) {
  Model m;
  const std::string archive = WriteTar("t.tar", {{"a.txt", "alpha"}, {"b.txt", "beta"}});
  ASSERT_TRUE(Open(m, archive));
  Select(m, "b.txt");
  WriteFile(archive, explorer_test::TarBytes({{"a.txt", "alpha"}}));  // changed behind our back
  explorer::DeleteSelected(m, explorer::Geometry{});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "delete error");
  EXPECT_EQ(Boxes()[0].text,
            " Error while deleting : b.txt \n from archive : " + archive + " \n abort delete !");
  EXPECT_EQ(FileNames(m), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(m.selection, 1);
}

// Cut from a read-only archive: the file is on the clipboard, the archive as it was.
TEST_F(CommandsTest, CutFromArjLeavesTheFileOnTheClipboard) {
  const std::string arj = Path("a.arj");
  WriteFile(arj, ReadFile(FixturePath("arj/text_lf3.arj")));
  Model m;
  ASSERT_TRUE(Open(m, arj));
  Select(m, "lf3.txt");
  explorer::CutSelected(commands_, m, explorer::Geometry{});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Limitation");
  EXPECT_EQ(host::ClipboardFiles(), std::vector<std::string>{Work("lf3.txt")});
  EXPECT_EQ(ReadFile(arj), ReadFile(FixturePath("arj/text_lf3.arj")));
  explorer::CloseExplorer(commands_);
  EXPECT_TRUE(TempNames().empty());
}

// Cut from a ZIP archive: the file on the clipboard, the member gone from the archive.
TEST_F(CommandsTest, CutFromZipPutsTheFileOnTheClipboardAndDeletesIt) {
  const std::string zip = Path("z.zip");
  WriteFile(zip, ReadFile(FixturePath("zip/zip_deflate_dirs.zip")));
  Model m;
  ASSERT_TRUE(Open(m, zip));
  Select(m, "one.bin");
  explorer::CutSelected(commands_, m, explorer::Geometry{});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(host::ClipboardFiles(), std::vector<std::string>{Work("one.bin")});
  EXPECT_EQ(commands_.clipboard_copy, Work("one.bin"));
  EXPECT_TRUE(files::Exists(Work("one.bin")));
  const std::vector<std::string> names = FileNames(m);
  EXPECT_EQ(std::count(names.begin(), names.end(), "one.bin"), 0);

  // A second copy removes the first one's file; the clipboard then holds the new one.
  Select(m, "k1024.bin");
  explorer::CopySelected(commands_, m);
  EXPECT_FALSE(files::Exists(Work("one.bin")));
  EXPECT_EQ(host::ClipboardFiles(), std::vector<std::string>{Work("k1024.bin")});
  explorer::CloseExplorer(commands_);
  EXPECT_TRUE(TempNames().empty());
  EXPECT_TRUE(host::ClipboardFiles().empty());
}

// A member whose name climbs out is used under its last component only.
TEST_F(CommandsTest, ExtractForUseLandsInTheWorkFolder) {
  Model m;
  ASSERT_TRUE(Open(m, WriteTar("evil.tar", {{"..\\..\\Desktop\\x.exe", "payload"}})));
  Select(m, "..\\..\\Desktop\\x.exe");
  commands_.archive_settings.extract_keep_directories = true;
  const std::string path = explorer::ExtractForUse(commands_, m);
  EXPECT_EQ(path, Work("x.exe"));
  EXPECT_EQ(ReadFile(Work("x.exe")), "payload");
  EXPECT_EQ(WorkNames(), std::vector<std::string>{"x.exe"});
  EXPECT_EQ(TempNames(), std::vector<std::string>{"brivana"});
  EXPECT_TRUE(commands_.archive_settings.extract_keep_directories);  // restored

  explorer::CloseExplorer(commands_);
  EXPECT_TRUE(TempNames().empty());
}

// The work folder is the explorer's own: a user's file of the member's name in the temporary
// directory is neither asked about, nor replaced, nor removed.
TEST_F(CommandsTest, UsersFileOfTheSameNameIsNeverTouched) {
  Model m;
  ASSERT_TRUE(Open(m, WriteTar("t.tar", {{"docs/readme.txt", "from the archive"}})));
  explorer::EnterDirectory(m, "docs");
  Select(m, "docs/readme.txt");
  WriteFile(Temp("readme.txt"), "the user's own");
  EXPECT_EQ(explorer::ExtractForUse(commands_, m), Work("readme.txt"));
  EXPECT_TRUE(scripted::Current().replace_prompts.empty());
  EXPECT_EQ(ReadFile(Work("readme.txt")), "from the archive");
  explorer::CloseExplorer(commands_);
  EXPECT_EQ(ReadFile(Temp("readme.txt")), "the user's own");
  EXPECT_EQ(TempNames(), std::vector<std::string>{"readme.txt"});
}

TEST_F(CommandsTest, ExtractingForUseTwiceAndCloseDeletesIt) {
  Model m;
  ASSERT_TRUE(Open(m, WriteTar("t.tar", {{"a.txt", "alpha"}})));
  Select(m, "a.txt");
  explorer::ExtractForUse(commands_, m);
  scripted::Current().replace_answers = {host::ReplaceAnswer::kYes};
  explorer::ExtractForUse(commands_, m);
  EXPECT_EQ(WorkNames(), std::vector<std::string>{"a.txt"});
  explorer::CloseExplorer(commands_);
  EXPECT_TRUE(TempNames().empty());
}

#ifndef _WIN32
// The viewer and the temporary directory both have a blank in their names: the viewer gets
// the member's temporary path as one argument and reads the member there.
TEST_F(CommandsTest, ViewStartsTheViewerOnTheWholeTemporaryPath) {
  const std::string temp = Temp("my temp");
  std::filesystem::create_directories(temp);
  testing_support::TempDirectoryOverride temp_override(temp);
  std::filesystem::create_directories(Path("my viewers"));
  const std::string viewer = Path("my viewers/view it");
  const std::string seen = Path("seen.txt");
  WriteFile(viewer, "#!/bin/sh\n{ printf '%s\\n' \"$1\"; cat \"$1\"; } >'" + seen + ".part'\n"
                    "mv '" + seen + ".part' '" + seen + "'\n");
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  Model m;
  ASSERT_TRUE(Open(m, WriteTar("t.tar", {{"docs/a b.txt", "alpha"}})));
  explorer::EnterDirectory(m, "docs");
  Select(m, "docs/a b.txt");
  commands_.settings.viewver = viewer;
  explorer::ViewWithViewer(commands_, m);
  for (int i = 0; i < 500 && !files::Exists(seen); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadFile(seen), temp + "/brivana/a b.txt\nalpha");
}
#endif

// An empty destination is the folder of the archive the user opened, wherever the process
// stands and whatever a view did to the current directory; the status part names it.
TEST_F(CommandsTest, EmptyDestinationExtractsBesideTheArchive) {
  const char sep = host::PathSeparator();
  ASSERT_TRUE(files::MakeDirectory(Path("shelf")));
  const std::string shelf = Path("shelf");
  const std::string tar = shelf + sep + "t.tar";
  WriteFile(tar, explorer_test::TarBytes({{"a.txt", "alpha"}, {"b.txt", "beta"}}));
  Model m;
  ASSERT_TRUE(Open(m, tar));
  ASSERT_TRUE(files::ChangeDirectory(dir_.path()));
  commands_.destination.clear();
  EXPECT_EQ(explorer::ExtractionFolder(commands_, m), shelf);
  EXPECT_EQ(explorer::ExtractionStatus(commands_, m), "extract to " + shelf);

  Select(m, "a.txt");
  EXPECT_EQ(explorer::ExtractForUse(commands_, m), Work("a.txt"));
  Select(m, "b.txt");
  EXPECT_FALSE(explorer::ExtractSelected(commands_, m).Failed());
  EXPECT_EQ(ReadFile(shelf + sep + "b.txt"), "beta");
  EXPECT_FALSE(files::Exists(Path("b.txt")));
  EXPECT_FALSE(files::Exists(Temp("b.txt")));
  EXPECT_FALSE(explorer::ExtractAll(commands_, m).Failed());
  EXPECT_EQ(ReadFile(shelf + sep + "a.txt"), "alpha");
  EXPECT_FALSE(files::Exists(Path("a.txt")));
  EXPECT_TRUE(Boxes().empty());

  // A chosen destination stands as before.
  commands_.destination = Path("out");
  EXPECT_EQ(explorer::ExtractionFolder(commands_, m), Path("out"));
  EXPECT_EQ(explorer::ExtractionStatus(commands_, m), "extract to " + Path("out"));
}

// A .tgz read through a copy in the temporary directory still extracts beside the .tgz.
TEST_F(CommandsTest, EmptyDestinationOfADecompressedCopyIsTheOriginalsFolder) {
  const std::string tgz = Gzipped(WriteTar("t.tar", {{"c.txt", "gamma"}}), "t.tgz");
  commands_.open_state.decompress_to_temporary = true;
  Model m;
  ASSERT_TRUE(Open(m, tgz));
  ASSERT_NE(m.archive_path, files::FullPath(tgz));
  commands_.destination.clear();
  EXPECT_EQ(explorer::ExtractionFolder(commands_, m), dir_.path());
  ASSERT_TRUE(files::ChangeDirectory(temp_.path()));
  EXPECT_FALSE(explorer::ExtractAll(commands_, m).Failed());
  EXPECT_EQ(ReadFile(Path("c.txt")), "gamma");
  EXPECT_FALSE(files::Exists(Temp("c.txt")));
  explorer::DeleteDecompressedCopy(commands_);
}

// The bar of an extraction goes when the extraction ends, whether it worked or not.
TEST_F(CommandsTest, ExtractionsTakeTheirProgressBarAway) {
  arj_test::CraftedMember member;
  member.name = "big.bin";
  member.data = std::string(100000, 'b');
  const std::string arj = Path("big.arj");
  WriteFile(arj, arj_test::CraftArchive({member}));
  Model m;
  ASSERT_TRUE(Open(m, arj));
  ASSERT_FALSE(m.files.empty());
  using Extract = archives::ExtractReport (*)(const explorer::CommandState&, const Model&);
  const std::pair<const char*, Extract> commands[] = {
      {"all", explorer::ExtractAll},
      {"selected", explorer::ExtractSelected},
      {"directory", explorer::ExtractCurrentDirectory},
  };
  for (const auto& [what, extract] : commands) {
    SCOPED_TRACE(what);
    scripted::Reset();
    commands_.destination = Path(std::string("out_") + what);
    m.selection = explorer::DirectoryCount(m);
    EXPECT_FALSE(extract(commands_, m).Failed());
    EXPECT_FALSE(scripted::Current().progress.empty());
    EXPECT_FALSE(scripted::Current().progress_shown);
  }
  scripted::Reset();
  EXPECT_FALSE(explorer::ExtractForUse(commands_, m).empty());
  EXPECT_FALSE(scripted::Current().progress.empty());
  EXPECT_FALSE(scripted::Current().progress_shown);
}

// A missing destination is made; one that cannot be made says so and extracts nothing.
TEST_F(CommandsTest, DestinationIsMadeOrItsFailureShown) {
  Model m;
  ASSERT_TRUE(Open(m, WriteTar("t.tar", {{"a.txt", "alpha"}})));
  const char sep = host::PathSeparator();
  commands_.destination = Path("new") + sep + "deeper";
  EXPECT_FALSE(explorer::ExtractAll(commands_, m).Failed());
  EXPECT_EQ(ReadFile(Path("new") + sep + "deeper" + sep + "a.txt"), "alpha");

  WriteFile(Path("plain"), "a file, not a folder");
  const std::string blocked = Path("plain") + sep + "sub";
  commands_.destination = blocked;
  ASSERT_TRUE(files::ChangeDirectory(dir_.path()));
  using Extract = archives::ExtractReport (*)(const explorer::CommandState&, const Model&);
  for (Extract extract : {Extract{explorer::ExtractAll}, Extract{explorer::ExtractSelected},
                          Extract{explorer::ExtractCurrentDirectory}}) {
    scripted::Reset();
    Select(m, "a.txt");
    EXPECT_TRUE(extract(commands_, m).Failed());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, explorer::kDestinationCaption);
    EXPECT_EQ(Boxes()[0].text,
              "I can't extract into this folder :\n" + blocked + "\n\nNothing has been extracted.");
    EXPECT_FALSE(files::Exists(Path("a.txt")));
  }
}

// Extraction leaves the current directory where it was: a relative destination names the same
// folder on every command, for TAR and for ZIP alike.
TEST_F(CommandsTest, ExtractionLeavesTheCurrentDirectoryAlone) {
  const std::string tar = WriteTar("t.tar", {{"a.txt", "alpha"}});
  const std::string zip = Path("z.zip");
  WriteFile(zip, zip_testing::BuildZip({{"b.txt", "beta"}}));
  ASSERT_TRUE(files::ChangeDirectory(dir_.path()));
  const std::string here = files::CurrentDirectory();
  commands_.destination = "rel";
  const char sep = host::PathSeparator();
  for (const std::string& archive : {tar, zip}) {
    Model m;
    ASSERT_TRUE(Open(m, archive));
    EXPECT_FALSE(explorer::ExtractAll(commands_, m).Failed());
    EXPECT_EQ(files::CurrentDirectory(), here);
  }
  EXPECT_EQ(ReadFile(Path("rel") + sep + "a.txt"), "alpha");
  EXPECT_EQ(ReadFile(Path("rel") + sep + "b.txt"), "beta");
  EXPECT_FALSE(files::Exists(Path("rel") + sep + "rel"));
}

// The explorer's extract commands count what their engine calls refused or found damaged.
TEST_F(CommandsTest, ExtractCommandsCountRefusedMembers) {
  const std::string archive = Path("e.zip");
  WriteFile(archive, zip_testing::BuildZip({{"one.txt", "xxxx", 0, 0x01},
                                            {"two.txt", "yyyy", 0, 0x01},
                                            {"plain.txt", "plain"}}));
  Model m;
  ASSERT_TRUE(Open(m, archive));
  commands_.destination = Path("out");
  EXPECT_EQ(explorer::ExtractCurrentDirectory(commands_, m).refused, 2);
  EXPECT_EQ(explorer::ExtractAll(commands_, m).refused, 2);
  Select(m, "plain.txt");
  EXPECT_FALSE(explorer::ExtractSelected(commands_, m).Failed());
  Select(m, "one.txt");
  EXPECT_EQ(explorer::ExtractSelected(commands_, m).refused, 1);
}

// A folder item selected: extract takes everything the view shows below it, at any depth, in
// one walk, for every kind; the parent item stands for nothing. The console explorer's x
// takes a folder of the directory shown in the same way.
TEST_F(CommandsTest, ExtractingASelectedFolderTakesItsWholeSubtree) {
  const std::vector<std::pair<std::string, std::string>> tree = {
      {"dir/a.txt", "alpha"}, {"dir/sub/b.txt", "beta"}, {"dir.txt", "not"}, {"other/c", "no"}};
  std::vector<zip_testing::CraftedMember> zip_members;
  std::vector<arj_test::CraftedMember> arj_members;
  for (const auto& [name, data] : tree) {
    zip_members.push_back({name, data});
    arj_members.emplace_back();
    arj_members.back().name = name;
    arj_members.back().data = data;
  }
  WriteFile(Path("f.zip"), zip_testing::BuildZip(zip_members));
  WriteFile(Path("f.arj"), arj_test::CraftArchive(arj_members));
  const char sep = host::PathSeparator();
  int n = 0;
  for (const std::string& archive : {WriteTar("f.tar", tree), Path("f.zip"), Path("f.arj")}) {
    SCOPED_TRACE(archive);
    Model m;
    ASSERT_TRUE(Open(m, archive));
    const auto select_folder = [&](const std::string& name) {
      const auto at = std::find(m.directories.begin(), m.directories.end(), name);
      ASSERT_NE(at, m.directories.end()) << name;
      m.selection = static_cast<int>(at - m.directories.begin());
    };
    const std::string out = Path("out" + std::to_string(n++));
    commands_.destination = out;
    select_folder("dir");
    EXPECT_FALSE(explorer::ExtractSelected(commands_, m).Failed());
    EXPECT_EQ(testing_support::ListTree(out),
              (std::vector<std::string>{"dir/", "dir/a.txt", "dir/sub/", "dir/sub/b.txt"}));
    EXPECT_EQ(ReadFile(out + sep + "dir" + sep + "sub" + sep + "b.txt"), "beta");

    explorer::EnterDirectory(m, "dir");
    const std::string inner = Path("inner" + std::to_string(n));
    commands_.destination = inner;
    select_folder(explorer::kParentItem);
    EXPECT_FALSE(explorer::ExtractSelected(commands_, m).Failed());
    EXPECT_TRUE(testing_support::ListTree(inner).empty());
    select_folder("sub");
    EXPECT_FALSE(explorer::ExtractSelected(commands_, m).Failed());
    EXPECT_EQ(testing_support::ListTree(inner),
              (std::vector<std::string>{"dir/", "dir/sub/", "dir/sub/b.txt"}));
    EXPECT_TRUE(Boxes().empty());
  }

  const std::string by_console = Path("console");
  files::MakeDirectory(by_console);
  std::istringstream in("dest " + by_console + "\nx dir\nx ..\n");
  std::ostringstream out;
  EXPECT_EQ(explorer::RunConsoleExplorer(common::StartSettings(), Path("f.tar"), in, out, false), 0);
  EXPECT_EQ(testing_support::ListTree(by_console),
            (std::vector<std::string>{"dir/", "dir/a.txt", "dir/sub/", "dir/sub/b.txt"}));
  EXPECT_NE(out.str().find("no file ..\n"), std::string::npos) << out.str();
}

TEST_F(CommandsTest, OpenCreatesNameDotTarAfterABadFile) {
  WriteFile(Path("notes.txt"), "just text");
  scripted::Current().open_file_answers = {Path("notes.txt"), Path("fresh")};
  Model m;
  EXPECT_TRUE(explorer::OpenCommand(commands_, m));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Error Bad file");
  EXPECT_EQ(Boxes()[0].text, "This file is not a valid archive \n\n I can't open it");
  EXPECT_EQ(m.archive_path, Path("fresh.tar"));
  EXPECT_EQ(m.kind, explorer::kKindTar);
  EXPECT_TRUE(files::Exists(Path("fresh.tar")));
  EXPECT_EQ(explorer::ItemCount(m), 0);
  EXPECT_EQ(scripted::Current().open_file_prompts.size(), 2u);
}

// A new name is created in the format its extension names, when that format can add; with
// another archive's extension nothing is created.
TEST_F(CommandsTest, OpenCreatesTarAndZipNamesOnly) {
  Model m;
  EXPECT_FALSE(explorer::OpenChosenFile(commands_, m, Path("new.arj")));
  EXPECT_FALSE(files::Exists(Path("new.arj")));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Error Bad file");
  EXPECT_TRUE(explorer::OpenChosenFile(commands_, m, Path("new.TAR")));
  EXPECT_TRUE(files::Exists(Path("new.TAR")));
  EXPECT_EQ(m.kind, explorer::kKindTar);
  EXPECT_TRUE(explorer::OpenChosenFile(commands_, m, Path("new.Zip")));
  EXPECT_EQ(ReadFile(Path("new.Zip")), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  EXPECT_EQ(m.kind, explorer::kKindZip);
  EXPECT_EQ(explorer::ItemCount(m), 0);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(CommandsTest, CancelKeepsAValidArchiveAndClosesOtherwise) {
  Model m;
  EXPECT_FALSE(explorer::OpenCommand(commands_, m));  // nothing open: the explorer quits

  ASSERT_TRUE(Open(m, WriteTar("t.tar", {{"a.txt", "alpha"}})));
  EXPECT_TRUE(explorer::OpenCommand(commands_, m));
  EXPECT_EQ(m.archive_path, Path("t.tar"));

  files::Remove(Path("t.tar"));
  EXPECT_FALSE(explorer::OpenCommand(commands_, m));  // its file is gone
}

TEST_F(CommandsTest, CancelAtStartEndsTheConsoleExplorer) {
  std::istringstream in("ls\n");
  std::ostringstream out;
  EXPECT_EQ(explorer::RunConsoleExplorer(common::StartSettings(), explorer::kCreateMarker, in, out,
                                         false), 1);
  EXPECT_EQ(scripted::Current().open_file_prompts.size(), 1u);
  EXPECT_TRUE(out.str().empty());
}

// The context menu's association probe never touches a file it did not create: not one that
// an extension climbing out of the temporary directory would name, nor an earlier probe.
TEST_F(CommandsTest, AssociationProbeTouchesNoOtherFile) {
  WriteFile(Temp("victim.txt"), "mine");
  WriteFile(Temp("QxV124XWTMP__##.txt"), "also mine");
  Model m;
  ASSERT_TRUE(Open(m, WriteTar("t.tar", {{"x.\\..\\victim.txt", "1"}, {"notes.txt", "2"}})));
  for (const char* entry : {"x.\\..\\victim.txt", "notes.txt"}) {
    Select(m, entry);
    const auto items = explorer::ContextMenuItems(m, "viewer", false);
    EXPECT_FALSE(items.empty());
  }
  EXPECT_EQ(ReadFile(Temp("victim.txt")), "mine");
  EXPECT_EQ(ReadFile(Temp("QxV124XWTMP__##.txt")), "also mine");
  std::vector<std::string> names = TempNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"QxV124XWTMP__##.txt", "victim.txt"}));
}

}  // namespace

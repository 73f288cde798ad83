// Archives that today's writers make (pax by GNU tar, bsdtar and Python, GNU by Python) from
// one tree with UTF-8 names, a long name and an empty file: each lists and extracts exactly
// that tree; deleting from and adding to the pax ones keep GNU tar's reading of the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "archive_events.h"
#include "archives/common/session.h"
#include "archives/tar/tar_add.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "tar_test_support.h"

#ifndef _WIN32
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// "deep/" plus ten "levelNN/" parts is 85 bytes. With the 44-byte file name, kLongName is 129
// bytes, over the 100 the test names.
const std::string kDeepDirectory =
    "deep/level01/level02/level03/level04/level05/level06/level07/level08/level09/level10/";
const std::string kLongName = kDeepDirectory + "a_file_whose_whole_name_passes_100_bytes.txt";

// The tree's files by name ('/' between levels) with their bytes; directories end in '/'.
const std::map<std::string, std::string>& SourceTree() {
  // Built once on first call and shared by all tests here.
  static const std::map<std::string, std::string> tree = [] {
    std::map<std::string, std::string> t = {
        {"отчёты/", ""},
        {"отчёты/отчёт.txt", "квартальный отчёт\n"},
        {"отчёты/テキスト/", ""},
        {"отчёты/テキスト/テキスト.txt", "日本語のテキスト\n"},
        {"отчёты/テキスト/ελληνικά/", ""},
        {"отчёты/テキスト/ελληνικά/αρχείο.txt", "ελληνικό κείμενο\n"},
        {"empty.txt", ""},
        {kLongName, testing_support::TextBytes(3000, 7)},
    };
    // Adds every ancestor of kDeepDirectory, "deep/" through ".../level10/", each with its
    // trailing '/'. That lets the tree compare equal to TreeBelow, which lists directories too.
    for (std::size_t cut = kDeepDirectory.find('/'); cut != std::string::npos;
         cut = kDeepDirectory.find('/', cut + 1))
      t[kDeepDirectory.substr(0, cut + 1)] = "";
    return t;
  }();
  return tree;
}

// How one writer makes an archive of the tree's top entries, run in the tree's folder.
struct Writer {
  const char* name;
  const char* tool;
  // Replaced swaps the single placeholder for the quoted path. The file names to add are appended
  // after it by Make.
  std::string command;  // ARCHIVE stands for the archive's path
  // Only pax writers take part in the delete-and-add test.
  bool pax;
};

// The archive is argv[1] and each later argument is added with tarfile's recursion, matching the
// names Make appends.
std::string PythonWriter(const char* format) {
  return std::string("python3 -c \"import tarfile,sys; t=tarfile.open(sys.argv[1],'w',format=") +
         "tarfile." + format + "); [t.add(n) for n in sys.argv[2:]]; t.close()\" ARCHIVE";
}

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"GNU tar posix", "tar", "tar --format=posix -cf ARCHIVE", true},
      {"bsdtar pax", "bsdtar", "bsdtar --format pax -cf ARCHIVE", true},
      {"Python pax", "python3", PythonWriter("PAX_FORMAT"), true},
      {"Python GNU", "python3", PythonWriter("GNU_FORMAT"), false},
  };
  return writers;
}

// Single quotes keep spaces and UTF-8 names one shell word.
std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string Replaced(std::string command, const std::string& archive) {
  // Replaces only the first "ARCHIVE" (7 characters), so each command must hold it once.
  command.replace(command.find("ARCHIVE"), 7, Quoted(archive));
  return command;
}

// Every file and directory below `root`, as SourceTree() gives them.
std::map<std::string, std::string> TreeBelow(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(item.path(), root).generic_string();
    // Directories are keyed with a trailing '/' to match SourceTree.
    if (item.is_directory())
      tree[relative + "/"] = "";
    else
      tree[relative] = ReadFile(item.path().string());
  }
  return tree;
}

class TarPaxInterop : public tar_test::TarTest {
 protected:
  void SetUp() override {
    TarTest::SetUp();
    // The map is sorted, so each directory's key precedes the keys of everything under it, and the
    // folders exist before files are written into them.
    for (const auto& [name, bytes] : SourceTree()) {
      const std::string path = Path("src/" + name);
      if (name.back() == '/')
        fs::create_directories(path);
      else
        WriteFile(path, bytes);
    }
    // Fractions of a second: the pax writers store the time as a record.
    ASSERT_EQ(tar_test::RunShell("cd " + Quoted(Path("src")) +
                                 " && find . -exec touch -d @1078495620.75 {} +"),
              0);
  }

  // The archive `writer` makes; empty when its tool is missing.
  std::string Make(const Writer& writer, const std::string& file) {
    // A missing tool returns empty, and callers skip that writer.
    if (!tar_test::HaveTool(writer.tool)) return {};
    const std::string archive = Path(file);
    const int status =
        tar_test::RunShell("cd " + Quoted(Path("src")) + " && " +
                           Replaced(writer.command, archive) + " deep empty.txt отчёты");
    EXPECT_EQ(status, 0) << writer.name;
    // A failed run is reported above, then treated like a missing tool so the loop goes on.
    return status == 0 ? archive : std::string();
  }

  // What a shell command prints.
  std::string Output(const std::string& command) {
    // The output file is removed right after reading. The first test checks that nothing besides
    // the archives and folders is left.
    const std::string out = Path("output.txt");
    EXPECT_EQ(tar_test::RunShell(command + " > " + Quoted(out)), 0) << command;
    const std::string text = ReadFile(out);
    fs::remove(out);
    return text;
  }

  // GNU tar's verbose listing, line by line.
  std::vector<std::string> GnuListing(const std::string& archive) {
    std::vector<std::string> lines;
    // A fixed UTF-8 locale keeps the lines printed before and after a change comparable.
    std::istringstream in(Output("LC_ALL=C.UTF-8 tar -tvf " + Quoted(archive)));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(TarPaxInterop, EveryWriterListsAndExtractsExactlyTheTree) {
  testing_support::ArchiveSettings().extract_keep_directories = true;
  // Counts only archives actually made, so the names "madeN.tar" and "outN" stay consecutive for
  // the check at the end.
  int made = 0;
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const std::string archive = Make(writer, "made" + std::to_string(made) + ".tar");
    if (archive.empty()) continue;
    const std::string folder = "out" + std::to_string(made++);
    testing_support::RecordedEvents events;
    archives::Session session;
    archives::EntryList entries;
    tar::TarListArchive(session, archive, entries, events);
    EXPECT_FALSE(session.archive_invalid);
    std::set<std::string> listed;
    for (const archives::Entry& entry : entries) {
      listed.insert(entry.name);
      const auto source = SourceTree().find(entry.name);
      ASSERT_NE(source, SourceTree().end()) << entry.name;
      // A directory's size must be 0, the size of its empty string.
      EXPECT_EQ(entry.size, source->second.size()) << entry.name;
      // The .75 fraction must not change the listed year or minute.
      EXPECT_EQ(entry.time.year, 2004) << entry.name;
      EXPECT_EQ(entry.time.minute, 7) << entry.name;
    }
    EXPECT_EQ(listed.size(), SourceTree().size());
    // Entries and distinct names both equal the tree's size: no duplicate and no extended-header
    // record listed.
    EXPECT_EQ(entries.size(), SourceTree().size());  // no header record among them
    EXPECT_EQ(session.entry_count, SourceTree().size());

    fs::create_directories(Path(folder));
    const archives::ExtractReport report = tar::TarExtractAll(
        session, archive, testing_support::IntoWithSettings(Path(folder)), events);
    EXPECT_FALSE(report.Failed());
    EXPECT_TRUE(events.problems.empty());
    EXPECT_EQ(TreeBelow(Path(folder)), SourceTree());
    // The extracted file gets back the whole second, with the fraction dropped.
    EXPECT_EQ(tar_test::ModifyTime(Path(folder + "/" + kLongName)), 1078495620);
  }
  // Nothing was written beside the archives and the folders asked for.
  std::set<std::string> beside;
  // Only top-level names are compared.
  for (const auto& item : fs::directory_iterator(dir_.path()))
    beside.insert(item.path().filename().string());
  std::set<std::string> expected = {"src"};
  for (int i = 0; i < made; ++i) {
    expected.insert("made" + std::to_string(i) + ".tar");
    expected.insert("out" + std::to_string(i));
  }
  EXPECT_EQ(beside, expected);
}

TEST_F(TarPaxInterop, DeletingAndAddingKeepGnuTarsReadingOfTheRest) {
  if (!tar_test::HaveTool("tar")) GTEST_SKIP() << "GNU tar is not installed";
  // Turned off before the add below runs.
  testing_support::ArchiveSettings().save_directory_info = false;
  WriteFile(Path("added.txt"), "added later\n");
  // The members deleted are one named through a pax path record, one with a UTF-8 name and one
  // empty file.
  const std::vector<std::string> deleted = {kLongName, "отчёты/отчёт.txt", "empty.txt"};
  int made = 0;
  for (const Writer& writer : Writers()) {
    if (!writer.pax) continue;
    for (const std::string& member : deleted) {
      SCOPED_TRACE(std::string(writer.name) + ", deleting " + member);
      // Each deletion gets a fresh archive, and `made` keeps the names unique.
      const std::string archive = Make(writer, "pax" + std::to_string(made++) + ".tar");
      // A missing tool skips this writer's remaining deletions.
      if (archive.empty()) break;
      std::vector<std::string> before = GnuListing(archive);
      std::map<std::string, std::string> contents;
      for (const auto& [name, bytes] : SourceTree()) {
        // GNU tar's own extraction of each file before the change is the reference for after.
        if (name.back() != '/')
          contents[name] = Output("tar -xOf " + Quoted(archive) + " " + Quoted(name));
      }

      testing_support::RecordedEvents events;
      archives::Session session;
      archives::EntryList entries;
      // The delete call follows a listing of the same archive in this session.
      tar::TarListArchive(session, archive, entries, events);
      ASSERT_EQ(tar::TarDeleteMember(session, archive, member, events), 1);
      std::vector<std::string> expected;
      for (const std::string& line : before) {
        // A line belongs to the member when it ends with its name. Exactly one line must match, as
        // checked below.
        const bool is_member =
            line.size() > member.size() &&
            line.compare(line.size() - member.size(), member.size(), member) == 0;
        if (!is_member) expected.push_back(line);
      }
      ASSERT_EQ(expected.size() + 1, before.size());
      EXPECT_EQ(GnuListing(archive), expected);

      // The archive changed, so it is listed afresh before adding, with the old entries cleared
      // first.
      entries.clear();
      tar::TarListArchive(session, archive, entries, events);
      tar::TarAddPath(session, archive, Path("added.txt"), entries,
                      testing_support::AddWithSettings(), events);
      EXPECT_TRUE(events.problems.empty());
      const std::vector<std::string> after = GnuListing(archive);
      ASSERT_EQ(after.size(), expected.size() + 1);
      // The added member comes last. Every earlier line, including names and times from pax
      // records, must be as GNU tar printed it after the deletion.
      EXPECT_EQ(std::vector<std::string>(after.begin(), after.end() - 1), expected);
      EXPECT_NE(after.back().find("added.txt"), std::string::npos) << after.back();
      for (const auto& [name, bytes] : contents) {
        if (name == member) continue;
        EXPECT_EQ(Output("tar -xOf " + Quoted(archive) + " " + Quoted(name)), bytes) << name;
      }
      // The added file must extract with its exact contents.
      EXPECT_EQ(Output("tar -xOf " + Quoted(archive) + " added.txt"), "added later\n");
    }
  }
}

// GNU tar stores a sparse file in three pax forms, bsdtar in the newest; the header of the
// last two names a stand-in (GNUSparseFile.NNN/...). Each member lists under its real name
// at its real size and extracts to the original byte for byte, its holes included, also when
// asked for by name.
class TarPaxSparse : public tar_test::TarTest {};

TEST_F(TarPaxSparse, SparseMembersExpandUnderTheirRealNames) {
  fs::create_directories(Path("src/disk"));
  const std::string src = Quoted(Path("src"));
  // holes.img is 300000 bytes with "start" at 0 and "middle" at 150000, holes elsewhere. tail.img
  // is 69997 zero bytes plus "end", so it is 70000 bytes and ends in data.
  ASSERT_EQ(tar_test::RunShell(
                "cd " + src +
                " && truncate -s 300000 disk/holes.img"
                " && printf start | dd of=disk/holes.img conv=notrunc status=none"
                " && printf middle | dd of=disk/holes.img bs=1 seek=150000 conv=notrunc "
                "status=none"
                " && truncate -s 69997 tail.img && printf end >> tail.img"),
            0);
  WriteFile(Path("src/plain.txt"), "plain\n");
  const std::map<std::string, std::string> originals = {
      {"disk/holes.img", ReadFile(Path("src/disk/holes.img"))},
      {"tail.img", ReadFile(Path("src/tail.img"))},
      {"plain.txt", "plain\n"}};
  // The three GNU sparse versions and bsdtar's form of the same three files.
  const std::vector<Writer> writers = {
      {"GNU 0.0", "tar", "tar --sparse --format=pax --sparse-version=0.0 -cf ARCHIVE", true},
      {"GNU 0.1", "tar", "tar --sparse --format=pax --sparse-version=0.1 -cf ARCHIVE", true},
      {"GNU 1.0", "tar", "tar --sparse --format=pax --sparse-version=1.0 -cf ARCHIVE", true},
      {"bsdtar", "bsdtar", "bsdtar --format pax -cf ARCHIVE", true},
  };
  int made = 0;
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    // A missing tool skips the writer without using a number.
    if (!tar_test::HaveTool(writer.tool)) continue;
    const std::string archive = Path("sparse" + std::to_string(made) + ".tar");
    ASSERT_EQ(tar_test::RunShell("cd " + src + " && " + Replaced(writer.command, archive) +
                                 " disk/holes.img tail.img plain.txt"),
              0);
    testing_support::RecordedEvents events;
    archives::Session session;
    archives::EntryList entries;
    tar::TarListArchive(session, archive, entries, events);
    std::map<std::string, std::uint64_t> listed;
    for (const archives::Entry& entry : entries) listed[entry.name] = entry.size;
    EXPECT_EQ(listed, (std::map<std::string, std::uint64_t>{
                          {"disk/holes.img", 300000}, {"tail.img", 70000}, {"plain.txt", 6}}));
    // The byte total counts the expanded sizes, holes included.
    EXPECT_EQ(session.byte_total, 300000u + 70000u + 6u);

    const std::string all = Path("all" + std::to_string(made));
    const std::string one = Path("one" + std::to_string(made++));
    fs::create_directories(all);
    fs::create_directories(one);
    EXPECT_FALSE(
        tar::TarExtractAll(session, archive, testing_support::IntoWithSettings(all), events)
            .Failed());
    EXPECT_FALSE(tar::TarExtractMember(session, archive, "disk/holes.img",
                                       testing_support::IntoWithSettings(one), events)
                     .Failed());
    EXPECT_TRUE(events.problems.empty());
    std::map<std::string, std::string> extracted = TreeBelow(all);
    // Extraction creates "disk/", which the originals map of files does not hold.
    extracted.erase("disk/");
    // EXPECT_TRUE on == avoids printing the 300000-byte contents when they differ.
    EXPECT_TRUE(extracted == originals);
    EXPECT_TRUE(ReadFile(one + "/disk/holes.img") == originals.at("disk/holes.img"));
  }
}

}  // namespace
#endif

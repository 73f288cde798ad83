// Extended headers built by hand: which records a member takes, in what order they win, and
// that the header records themselves are never listed, counted or extracted.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "folder_tree.h"
#include "stored_archives.h"
#include "tar_test_support.h"
#include "test_files.h"

namespace {

using hostile::PaxRecord;
using tar_test::Member;

constexpr std::int64_t kMarch2004 = 1078495620;  // 5 March 2004 14:07 UTC

// An extended header ('x' for the next member, 'g' for all after it) holding `records`.
Member Extended(char type, const std::string& records) {
  Member m{"PaxHeader/member", records, type};
  m.mtime = 0;
  return m;
}

Member File(const std::string& name, const std::string& data, std::int64_t mtime = kMarch2004) {
  Member m{name, data};
  m.mtime = mtime;
  return m;
}

struct Listed {
  std::uint64_t size;
  std::int64_t mtime;
  std::string name;
  bool copied = false;  // a hard link: a copy made at extraction, with the time of then
};

class TarPaxRecords : public tar_test::TarTest {};

TEST_F(TarPaxRecords, MembersTakeTheirRecordsAndTheRecordsAreNoMembers) {
  testing_support::ArchiveSettings().extract_keep_directories = true;
  Member sized = File("stand-in.txt", "hello");
  sized.size_field = 0;  // the true size is in the record only
  Member linked{"copy.txt", "", '1', "wrong.txt"};
  struct Case {
    const char* what;
    std::vector<Member> members;
    std::vector<Listed> listed;
    std::map<std::string, std::string> extracted;
  };
  const std::vector<Case> cases = {
      {"name and size over the header's",
       {Extended('x', PaxRecord("path", "долгий/путь/файл.txt") + PaxRecord("size", "5")), sized,
        File("next.txt", "n")},
       {{5, kMarch2004, "долгий/путь/файл.txt"}, {1, kMarch2004, "next.txt"}},
       {{"долгий/путь/файл.txt", "hello"}, {"next.txt", "n"}}},
      {"time in whole seconds over the header's",
       {Extended('x', PaxRecord("mtime", "1078495620.99999999999999999999")), File("t.txt", "t", 0),
        Extended('x', PaxRecord("mtime", "-1.5")), File("before.txt", "b", 0)},
       {{1, kMarch2004, "t.txt"}, {1, -2, "before.txt"}},
       {{"t.txt", "t"}, {"before.txt", "b"}}},
      {"global records for every later member, a member's own first",
       {File("first.txt", "1", 0), Extended('g', PaxRecord("mtime", "1078495620")),
        File("a.txt", "a", 0), Extended('x', PaxRecord("mtime", "0")), File("b.txt", "b", 0),
        File("c.txt", "c", 0)},
       {{1, 0, "first.txt"}, {1, kMarch2004, "a.txt"}, {1, 0, "b.txt"}, {1, kMarch2004, "c.txt"}},
       {{"first.txt", "1"}, {"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}}},
      {"link name of a hard link",
       {File("target.txt", "t"), Extended('x', PaxRecord("linkpath", "target.txt")), linked},
       {{1, kMarch2004, "target.txt"}, {0, kMarch2004, "copy.txt", true}},
       {{"target.txt", "t"}, {"copy.txt", "t"}}},
      {"other records passed over",
       {Extended('x', PaxRecord("atime", "1.5") + PaxRecord("SCHILY.xattr.user.x", "v") +
                          PaxRecord("path", "kept.txt") + PaxRecord("uname", "someone")),
        File("stand-in.txt", "k")},
       {{1, kMarch2004, "kept.txt"}},
       {{"kept.txt", "k"}}},
      {"a malformed record keeps the header's name",
       {Extended('x', "99 path=lost.txt\n"), File("header.txt", "h")},
       {{1, kMarch2004, "header.txt"}},
       {{"header.txt", "h"}}},
      {"records with no member after them",
       {File("only.txt", "o"), Extended('x', PaxRecord("path", "ghost.txt"))},
       {{1, kMarch2004, "only.txt"}},
       {{"only.txt", "o"}}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string archive = Path("c" + std::to_string(index) + ".tar");
    testing_support::WriteFile(archive, tar_test::BuildArchive(c.members));
    testing_support::ResetTestSession();
    std::vector<std::string> expected;
    for (const Listed& l : c.listed)
      expected.push_back(tar::FormatListingLine(l.size, l.mtime, l.name));
    EXPECT_EQ(tar_test::ListLines(archive), expected);
    EXPECT_EQ(testing_support::TestSession().entry_count, c.listed.size());

    const std::string folder = "o" + std::to_string(index++);
    InFolder(folder, [&] {
      tar::TarExtractAll(testing_support::TestSession(), archive,
                         testing_support::HereWithSettings(), testing_support::Boxes());
    });
    EXPECT_TRUE(scripted::Current().boxes.empty());
    std::map<std::string, std::string> tree;
    for (const std::string& name : testing_support::ListTree(Path(folder))) {
      if (name.back() != '/') tree[name] = testing_support::ReadFile(Path(folder + "/" + name));
    }
    EXPECT_EQ(tree, c.extracted);
    for (const Listed& l : c.listed) {
      if (l.copied || l.mtime < 0) continue;  // times before 1970 are not every system's
      EXPECT_EQ(tar_test::ModifyTime(Path(folder + "/" + l.name)), l.mtime) << l.name;
    }
  }
}

// `bytes` zero-padded to whole blocks, as a sparse member's map and each of its regions are.
std::string Blocks(const std::string& bytes) {
  std::string padded = bytes;
  padded.resize((bytes.size() + 511) / 512 * 512, '\0');
  return padded;
}

// A sparse file of 12 bytes: "abc" at 0, "yz" at 8, and a hole of two bytes at its end, in
// each of GNU's pax forms, then forms that cannot be expanded. Every member is listed under
// its real name at its real size; one that cannot be expanded is refused before any file is
// touched (an existing one keeps its bytes), and the walk goes on to the next member.
TEST_F(TarPaxRecords, SparseMembersExpandOrAreRefusedUntouched) {
  testing_support::ArchiveSettings().extract_keep_directories = true;
  const std::string regions = Blocks("abc") + Blocks("yz");
  const std::string expanded = std::string("abc\0\0\0\0\0yz\0\0", 12);
  const std::string named = PaxRecord("GNU.sparse.name", "disk/real.img");
  const std::string v10 = PaxRecord("GNU.sparse.major", "1") + PaxRecord("GNU.sparse.minor", "0") +
                          named + PaxRecord("GNU.sparse.realsize", "12");
  const std::string v01 = PaxRecord("GNU.sparse.size", "12") + named;
  const std::string unknown = "Sparse file stored in a form this program does not read, member "
                              "not extracted :";
  const std::string damaged = "Damaged sparse file map, member not extracted :";
  struct Case {
    const char* what;
    std::string records;
    std::string stand_in;  // the name in the member's own header
    std::string data;
    std::string refusal;   // empty: the member expands
  };
  const std::vector<Case> cases = {
      {"0.0", PaxRecord("GNU.sparse.size", "12") + PaxRecord("GNU.sparse.offset", "0") +
                  PaxRecord("GNU.sparse.numbytes", "3") + PaxRecord("GNU.sparse.offset", "8") +
                  PaxRecord("GNU.sparse.numbytes", "2"),
       "disk/real.img", regions, ""},
      {"0.1", v01 + PaxRecord("GNU.sparse.map", "0,3,8,2"), "disk/GNUSparseFile.7/real.img",
       regions, ""},
      {"1.0", v10, "disk/GNUSparseFile.7/real.img", Blocks("2\n0\n3\n8\n2\n") + regions, ""},
      {"an unknown version", v10 + PaxRecord("GNU.sparse.major", "2"), "GNUSparseFile.7/real.img",
       Blocks("2\n0\n3\n8\n2\n") + regions, unknown},
      {"no map at all", v01, "GNUSparseFile.7/real.img", regions, unknown},
      {"a map of an odd count", v01 + PaxRecord("GNU.sparse.map", "0,3,8"),
       "GNUSparseFile.7/real.img", regions, damaged},
      {"a region past the end", v01 + PaxRecord("GNU.sparse.map", "0,3,11,2"),
       "GNUSparseFile.7/real.img", regions, damaged},
      {"a count without its offset", v01 + PaxRecord("GNU.sparse.numbytes", "3"),
       "GNUSparseFile.7/real.img", regions, damaged},
      {"a map in the data that is no map", v10, "GNUSparseFile.7/real.img",
       Blocks("2\nzero\n") + regions, damaged},
      {"a map in the data longer than the data", v10, "GNUSparseFile.7/real.img",
       Blocks("40\n0\n3\n8\n2\n"), damaged},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted::Reset();
    const std::string archive = Path("s" + std::to_string(index) + ".tar");
    testing_support::WriteFile(
        archive, tar_test::BuildArchive({Extended('x', c.records), File(c.stand_in, c.data),
                                         File("next.txt", "n")}));
    testing_support::ResetTestSession();
    EXPECT_EQ(tar_test::ListLines(archive),
              (std::vector<std::string>{tar::FormatListingLine(12, kMarch2004, "disk/real.img"),
                                        tar::FormatListingLine(1, kMarch2004, "next.txt")}));
    const std::string folder = "x" + std::to_string(index++);
    std::filesystem::create_directories(Path(folder + "/disk"));
    if (!c.refusal.empty())
      testing_support::WriteFile(Path(folder + "/disk/real.img"), "the user's");
    archives::ExtractReport report;
    InFolder(folder, [&] {
      report = tar::TarExtractAll(testing_support::TestSession(), archive,
                                  testing_support::HereWithSettings(), testing_support::Boxes());
    });
    EXPECT_EQ(testing_support::ReadFile(Path(folder + "/next.txt")), "n");
    if (c.refusal.empty()) {
      EXPECT_FALSE(report.Failed());
      EXPECT_TRUE(testing_support::ReadFile(Path(folder + "/disk/real.img")) == expanded);
      EXPECT_TRUE(scripted::Current().boxes.empty());
      continue;
    }
    EXPECT_EQ(report.refused, 1);
    EXPECT_EQ(testing_support::ReadFile(Path(folder + "/disk/real.img")), "the user's");
    EXPECT_TRUE(scripted::Current().replace_prompts.empty());
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    EXPECT_EQ(scripted::Current().boxes[0].text, c.refusal + " \ndisk/real.img \n \n");
  }
}

// A deletion takes a member's own extended header with it, never a global one.
TEST_F(TarPaxRecords, DeletionTakesTheMembersOwnHeaderAndLeavesTheGlobalOne) {
  const std::vector<Member> members = {
      Extended('g', PaxRecord("mtime", "1078495620")),
      Extended('x', PaxRecord("path", "first.txt")),
      File("stand-in.txt", "1", 0),
      Extended('x', PaxRecord("path", "second.txt")),
      File("stand-in.txt", "2", 0),
      Extended('x', PaxRecord("path", "mixed.txt")),
      Extended('g', PaxRecord("path", "")),
      File("third.txt", "3", 0),
  };
  const std::string archive = Path("d.tar");
  const std::string bytes = tar_test::BuildArchive(members);
  testing_support::WriteFile(archive, bytes);
  tar_test::ListLines(archive);
  ASSERT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "first.txt",
                                 testing_support::Boxes()),
            1);
  // The second member keeps its own name, and the global time still reaches it.
  EXPECT_EQ(tar_test::ListLines(archive),
            (std::vector<std::string>{tar::FormatListingLine(1, kMarch2004, "second.txt"),
                                      tar::FormatListingLine(1, kMarch2004, "mixed.txt")}));
  // A global header amid a member's own headers cannot go with it nor stay without them: that
  // member is not deleted.
  const std::string before = testing_support::ReadFile(archive);
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "mixed.txt",
                                 testing_support::Boxes()),
            0);
  EXPECT_EQ(testing_support::ReadFile(archive), before);
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

}  // namespace

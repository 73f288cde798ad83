// The reader walks bytes in memory exactly as it walks the same bytes in a file: the same
// entries, the same reports in the same order, the same extracted tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/common/archive_input.h"
#include "archives/common/session.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "tar_test_support.h"

namespace {

using tar_test::Member;

// Every file below `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::string> TreeOf(const std::string& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string relative = std::filesystem::relative(item.path(), folder).generic_string();
    tree[relative] =
        item.is_directory() ? "<dir>" : testing_support::ReadFile(item.path().string());
  }
  return tree;
}

// What one walk (listing, then extraction of everything) gave.
struct Walk {
  std::vector<std::string> lines;
  std::vector<archives::Problem> problems;
  bool archive_invalid = false;
  archives::ExtractReport report;
  std::map<std::string, std::string> tree;
};

class TarFromMemory : public tar_test::TarTest {
 protected:
  Walk FromFile(const std::string& archive, const std::string& folder) {
    Walk walk;
    archives::Session session;
    testing_support::RecordedEvents events;
    archives::EntryList entries;
    tar::TarListArchive(session, archive, entries, events);
    archives::AppendListingLines(entries, tar::FormatListingLine, walk.lines);
    walk.report = tar::TarExtractAll(session, archive,
                                     testing_support::IntoWithSettings(Path(folder)), events);
    Finish(walk, session, events, folder);
    return walk;
  }

  // The same bytes from memory, the reports naming them as the file is named.
  Walk FromMemory(const std::string& bytes, const std::string& name, const std::string& folder) {
    Walk walk;
    archives::Session session;
    testing_support::RecordedEvents events;
    archives::EntryList entries;
    archives::MemoryInput listed(bytes);
    tar::TarListArchive(session, listed, name, entries, events);
    archives::AppendListingLines(entries, tar::FormatListingLine, walk.lines);
    archives::MemoryInput extracted(bytes);
    walk.report = tar::TarExtractAll(session, extracted, name,
                                     testing_support::IntoWithSettings(Path(folder)), events);
    Finish(walk, session, events, folder);
    return walk;
  }

  void Finish(Walk& walk, const archives::Session& session,
              const testing_support::RecordedEvents& events, const std::string& folder) {
    walk.problems = events.problems;
    walk.archive_invalid = session.archive_invalid;
    std::filesystem::create_directories(Path(folder));
    walk.tree = TreeOf(Path(folder));
  }
};

TEST_F(TarFromMemory, ListsReportsAndExtractsAsFromTheFile) {
  testing_support::ArchiveSettings().extract_keep_directories = true;
  const std::string big(7 * 10240 + 300, 'b');  // whole records read past the buffer
  struct Case {
    const char* what;
    std::string bytes;
    bool troubled;  // the walk reports a problem or its extraction fails
  };
  Member long_named{std::string(120, 'n') + "/deep.txt", "under a long name"};
  long_named.long_name_record = true;
  const std::string whole = tar_test::BuildArchive(
      {{"d/", "", '5'}, {"d/a.txt", "alpha"}, {"big.bin", big}, long_named, {"e.txt", ""}});
  const std::vector<Case> cases = {
      {"whole", whole, false},
      {"cut inside the big member", whole.substr(0, 3 * 10240), true},
      {"shorter than a record", whole.substr(0, 4096), true},
      {"damaged header between members",
       tar_test::PadToRecord(tar_test::MemberBlocks({"one.txt", "1"}) + std::string(512, 'x') +
                             tar_test::MemberBlocks({"two.txt", "2"})),
       true},
      {"no archive", tar_test::PadToRecord(std::string(600, 'z')), true},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::string archive = Path("case" + std::to_string(index) + ".tar");
    testing_support::WriteFile(archive, c.bytes);
    const std::string suffix = std::to_string(index++);
    const Walk file = FromFile(archive, "file" + suffix);
    EXPECT_EQ(!file.problems.empty() || file.report.Failed(), c.troubled) << c.what;
    // Nothing left at that name: the memory walk can read only the bytes it is given.
    std::filesystem::remove(archive);
    const Walk memory = FromMemory(c.bytes, archive, "memory" + suffix);
    EXPECT_EQ(memory.lines, file.lines) << c.what;
    ASSERT_EQ(memory.problems.size(), file.problems.size()) << c.what;
    for (std::size_t i = 0; i < file.problems.size(); ++i)
      EXPECT_TRUE(memory.problems[i] == file.problems[i]) << c.what;
    EXPECT_EQ(memory.archive_invalid, file.archive_invalid) << c.what;
    EXPECT_EQ(memory.report.refused, file.report.refused) << c.what;
    EXPECT_EQ(memory.report.damaged, file.report.damaged) << c.what;
    EXPECT_EQ(memory.report.archive_failed, file.report.archive_failed) << c.what;
    EXPECT_EQ(memory.tree, file.tree) << c.what;
  }
  // The whole archive's tree is the one it holds.
  const Walk whole_walk = FromMemory(whole, "whole.tar", "check");
  EXPECT_EQ(whole_walk.tree.at("d/a.txt"), "alpha");
  EXPECT_EQ(whole_walk.tree.at("big.bin"), big);
  EXPECT_EQ(whole_walk.tree.at(long_named.name), "under a long name");
  EXPECT_EQ(whole_walk.tree.at("e.txt"), "");
}

}  // namespace

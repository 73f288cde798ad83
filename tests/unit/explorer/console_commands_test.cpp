// `brivana -l` and `brivana -x` go through the explorer's model for every archive kind.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "explorer/explorer_console.h"
#include "explorer_fixture.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using testing_support::FixturePath;
using testing_support::ReadFile;
using testing_support::WriteFile;

class ListExtractTest : public explorer_test::ExplorerTest {
 protected:
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    return explorer::RunListOrExtractCommand(args, out_);
  }
  std::string Sub(const std::string& directory, const std::string& name) const {
    return Path(directory) + host::PathSeparator() + name;
  }
  std::ostringstream out_;
};

TEST_F(ListExtractTest, ListPrintsTheLinesAndTheTotalsForEveryKind) {
  struct Case {
    std::string archive;
    std::string expected;
  };
  const std::string tar = WriteTar("t.tar", {{"docs/a.txt", "alpha"}, {"b.txt", "beta"}});
  const std::string arj_sfx = Path("sfx.exe");
  WriteFile(arj_sfx,
            "MZ" + std::string(3000, 'M') + ReadFile(FixturePath("arj/dated_2004_02_29.arj")));
  const Case cases[] = {
      {tar,
       "       5     1 Kb 14/11/23 22:13 docs/a.txt\n"
       "       4     1 Kb 14/11/23 22:13 b.txt\n"
       "total :   2 Files        1 Kb \n"},
      {FixturePath("arj/dated_2004_02_29.arj"),
       "      13      13     1 Kb     1 Kb 29/02/04 12:00 stored leap.txt\n"
       "total :   1 Files        1 Kb       1 Kb compress.\n"},
      {arj_sfx,
       "      13      13     1 Kb     1 Kb 29/02/04 12:00 stored leap.txt\n"
       "total :   1 Files        1 Kb       1 Kb compress.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    EXPECT_EQ(Run({"-l", c.archive}), 0);
    EXPECT_EQ(out_.str(), c.expected);
  }
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(ListExtractTest, CompressedTarIsListedAndItsCopyRemoved) {
  const std::string archive = Gzipped(WriteTar("in.tar", {{"a.txt", "alpha"}}), "backup.dat");
  EXPECT_EQ(Run({"-l", archive}), 0);
  EXPECT_NE(out_.str().find(" a.txt\n"), std::string::npos) << out_.str();
  EXPECT_TRUE(TempNames().empty());
  std::vector<std::string> names;
  files::ListDirectory(dir_.path(), names);
  EXPECT_EQ(names, std::vector<std::string>{"backup.dat"});
}

TEST_F(ListExtractTest, ExtractCreatesTheDestinationAndKeepsDirectories) {
  const std::string tar = WriteTar("t.tar", {{"docs/a.txt", "alpha"}, {"b.txt", "beta"}});
  const std::string here = files::CurrentDirectory();
  const std::string destination = Sub("new", "deeper");
  EXPECT_EQ(Run({"-x", tar, "-C", destination}), 0);
  EXPECT_EQ(ReadFile(destination + host::PathSeparator() + "docs" + host::PathSeparator() +
                     "a.txt"),
            "alpha");
  EXPECT_EQ(ReadFile(destination + host::PathSeparator() + "b.txt"), "beta");
  EXPECT_EQ(files::CurrentDirectory(), here);
}

TEST_F(ListExtractTest, ExtractNamedMembersOfEveryKind) {
  const std::string tar = WriteTar("t.tar", {{"docs/a.txt", "alpha"}, {"b.txt", "beta"}});
  EXPECT_EQ(Run({"-x", tar, "-C", Path("t"), "docs/a.txt"}), 0);
  EXPECT_EQ(ReadFile(Sub("t", "docs") + host::PathSeparator() + "a.txt"), "alpha");
  EXPECT_FALSE(files::Exists(Sub("t", "b.txt")));

  EXPECT_EQ(Run({"-x", FixturePath("arj/dated_2004_02_29.arj"), "-C", Path("a"), "leap.txt"}), 0);
  EXPECT_EQ(ReadFile(Sub("a", "leap.txt")), "hello, world\n");

  const std::string zip = FixturePath("zip/libarchive_test_read_format_zip_sfx.exe");
  EXPECT_EQ(Run({"-x", zip, "-C", Path("z")}), 0);
  std::vector<std::string> extracted;
  files::ListDirectory(Path("z"), extracted);
  EXPECT_FALSE(extracted.empty());

  // A member that is not there fails, after the others.
  EXPECT_EQ(Run({"-x", tar, "-C", Path("m"), "nothere.txt", "b.txt"}), 1);
  EXPECT_EQ(ReadFile(Sub("m", "b.txt")), "beta");
}

TEST_F(ListExtractTest, FailuresAndBadUsage) {
  WriteFile(Path("notes.txt"), "just text");
  EXPECT_EQ(Run({"-l", Path("notes.txt")}), 1);
  EXPECT_EQ(Run({"-l", Path("missing.zip")}), 1);
  EXPECT_EQ(scripted::Current().boxes.size(), 1u);  // the ZIP reader's own message

  const std::string invalid = Path("short.tar");
  WriteFile(invalid, ReadFile(FixturePath("tar/tar_10239_bytes.tar")));
  EXPECT_EQ(Run({"-l", invalid}), 1);
  EXPECT_EQ(Run({"-x", invalid, "-C", Path("out")}), 1);

  const std::string tar = WriteTar("t.tar", {{"a.txt", "alpha"}});
  EXPECT_EQ(Run({"-l"}), 2);
  EXPECT_EQ(Run({"-l", tar, "extra"}), 2);
  EXPECT_EQ(Run({"-x", tar, "-C"}), 2);
  EXPECT_EQ(Run({"-t", tar}), 2);
}

}  // namespace

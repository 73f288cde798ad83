// Archives written by GNU tar list and extract byte for byte, with modification times.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "archive_events.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "engine/crc32.h"
#include "platform/files.h"
#include "tar_test_support.h"

namespace {

namespace fs = std::filesystem;

// The modification time GNU tar stored for the fixture files; each extracted file that is not a
// hard link must carry it.
constexpr std::int64_t kFixtureTime = 1078495620;  // 5 March 2004 14:07 UTC
// Directory and file together exceed the 100-byte name field of a tar header, so the archives must
// use their long-name records for these members.
const std::string kLongDir =
    "dir_dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/"
    "sub_ssssssssssssssssssssssssssssssssssssssssssssssssss/";
const std::string kLongFile =
    kLongDir + "file_with_a_long_name_nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.txt";

// Size and CRC-32 of one extracted file; the CRC is computed over its whole content from a seed of
// 0.
struct ExpectedFile {
  std::string name;
  std::size_t size;
  std::uint32_t crc;
};

// Sizes and CRC-32 of the files that GNU tar itself extracts from the committed fixtures.
const std::vector<ExpectedFile> kBasicFiles = {
    {"hello.txt", 13, 0xf4247453},      {"hardlink_to_hello.txt", 13, 0xf4247453},
    {"empty.txt", 0, 0x00000000},       {"one.bin", 1, 0x8cdc1683},
    {"k1024.bin", 1024, 0xb70b4c26},    {"k1025.bin", 1025, 0x4cd17162},
    {"dir/sub/lines.txt", 55, 0xb4778323},
};

struct FixtureCase {
  const char* archive;
  std::vector<ExpectedFile> files;
};

const std::vector<FixtureCase>& FixtureCases() {
  // The static local is built once on the first call and shared by every later call.
  static const std::vector<FixtureCase> cases = {
      {"tar_ustar_basic.tar", kBasicFiles},
      {"tar_gnu_basic.tar", kBasicFiles},
      {"tar_oldgnu_longname.tar", {{kLongFile, 55, 0xb4778323}}},
      {"tar_gnu_longname_L_K.tar",
       {{kLongFile, 55, 0xb4778323}, {kLongDir + "hardlink_with_long_target.txt", 55, 0xb4778323}}},
      {"tar_oldgnu_sparse_3regions.tar", {{"sparse3.bin", 1048576, 0xdffc3c7e}}},
      {"tar_gnu_sparse_plus_files.tar",
       {{"hello.txt", 13, 0xf4247453},
        {"sparse3.bin", 1048576, 0xdffc3c7e},
        {"one.bin", 1, 0x8cdc1683}}},
  };
  return cases;
}

class TarInteropRead : public tar_test::TarTest {};

// Each fixture is extracted into its own folder o0, o1 and so on, so files of the same name from
// different fixtures never meet a replace prompt.
TEST_F(TarInteropRead, CommittedFixturesExtractByteForByteWithTimes) {
  int index = 0;
  for (const FixtureCase& c : FixtureCases()) {
    SCOPED_TRACE(c.archive);
    const std::string archive = CopyFixture(c.archive);
    tar_test::ListLines(archive);
    ASSERT_FALSE(testing_support::TestSession().archive_invalid);
    // Short folder names keep the long member paths within the Windows path limit.
    const std::string folder = "o" + std::to_string(index++);
    InFolder(folder, [&] {
      tar::TarExtractAll(testing_support::TestSession(), archive,
                         testing_support::HereWithSettings(), testing_support::Boxes());
    });
    EXPECT_TRUE(scripted::Current().boxes.empty());
    for (const ExpectedFile& f : c.files) {
      const std::string path = Path(folder + "/" + f.name);
      ASSERT_TRUE(testing_support::FileExists(path)) << f.name;
      const std::string bytes = testing_support::ReadFile(path);
      EXPECT_EQ(bytes.size(), f.size) << f.name;
      EXPECT_EQ(engine::Crc32(0, bytes.data(), bytes.size()), f.crc) << f.name;
      // Hard links are extracted as copies made at extraction time, so only other files are
      // checked against the fixture time.
      if (f.name.find("hardlink") == std::string::npos) {
        EXPECT_EQ(tar_test::ModifyTime(path), kFixtureTime) << f.name;
      }
    }
  }
}

// The L_K fixture has long names and a hard link with a long target; the listing must show both
// full paths.
TEST_F(TarInteropRead, CommittedFixturesListTheirMembers) {
  const auto lines = tar_test::ListLines(CopyFixture("tar_gnu_longname_L_K.tar"));
  EXPECT_EQ(tar_test::Names(lines),
            (std::vector<std::string>{kLongFile, kLongDir + "hardlink_with_long_target.txt"}));
  // A sparse member is shown at the size of the file it expands to, not of its stored data.
  for (const char* archive : {"tar_oldgnu_sparse_3regions.tar", "tar_gnu_sparse_plus_files.tar"}) {
    SCOPED_TRACE(archive);
    const archives::EntryList entries = tar_test::ListEntries(CopyFixture(archive));
    const auto sparse = std::find_if(entries.begin(), entries.end(), [](const archives::Entry& e) {
      return e.name == "sparse3.bin";
    });
    ASSERT_NE(sparse, entries.end());
    // The line shows the expanded size 1048576 and 1024 Kb, while the packed size stays below it
    // because the holes are not stored.
    EXPECT_EQ(tar::FormatListingLine(*sparse), " 1048576  1024 Kb 05/03/04 14:07 sparse3.bin");
    EXPECT_LT(sparse->packed, sparse->size);
  }
}

#ifndef _WIN32

// Zero defaults stand for directories and for times that are not compared.
struct TreeFile {
  std::size_t size = 0;
  std::uint32_t crc = 0;
  std::int64_t mtime = 0;
  bool operator==(const TreeFile&) const = default;
};

// Every file and directory below `root`, by relative path. Hard-linked files (more than one
// link) become copies made at extraction time: their time is not compared.
std::map<std::string, TreeFile> Tree(const std::string& root) {
  std::map<std::string, TreeFile> tree;
  // Directories get an entry with a trailing '/' and zero fields, so a missing or extra folder
  // changes the map.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).generic_string();
    if (entry.is_directory()) {
      tree[relative + "/"] = {};
      continue;
    }
    const std::string bytes = testing_support::ReadFile(entry.path().string());
    files::FileStatus status;
    files::Stat(entry.path().string(), status);
    tree[relative] = {bytes.size(), engine::Crc32(0, bytes.data(), bytes.size()),
                      status.link_count > 1 ? 0 : status.modify_time};
  }
  return tree;
}

// A source tree is archived with GNU tar in each of three formats. Each archive is extracted by
// GNU tar into theirs_ and by this code into ours_, and the two trees must match in paths, sizes,
// CRCs and times.
TEST_F(TarInteropRead, ArchivesMadeByGnuTarNowExtractLikeGnuTar) {
  if (!tar_test::HaveTool("tar")) GTEST_SKIP() << "GNU tar is not installed";
  // A source tree with a long name, a hard link, a sparse file and directories.
  const std::string src = Path("src");
  fs::create_directories(src + "/docs/img");
  testing_support::WriteFile(src + "/docs/a.txt", testing_support::TextBytes(3000, 3));
  // 10240 * 2 + 17 bytes, so the file's data runs past two whole records and ends in a partial
  // block.
  testing_support::WriteFile(src + "/docs/img/b.bin",
                             testing_support::RandomBytes(10240 * 2 + 17, 4));
  testing_support::WriteFile(src + "/empty", "");
  const std::string long_name = std::string(120, 'L') + ".txt";
  testing_support::WriteFile(src + "/docs/" + long_name, "long name\n");
  ASSERT_EQ(tar_test::RunShell("cd '" + src + "' && ln docs/a.txt docs/hard.txt"), 0);
  ASSERT_EQ(tar_test::RunShell(
                "cd '" + src +
                "' && truncate -s 3M sparse.bin && "
                "printf start | dd of=sparse.bin conv=notrunc status=none && "
                "printf middle | dd of=sparse.bin bs=1 seek=1500000 conv=notrunc status=none"),
            0);
  // Fixed times on three files make the time comparison independent of when the test runs.
  ASSERT_EQ(tar_test::RunShell("cd '" + src + "' && touch -d @1078495620 empty docs/img/b.bin && "
                               "touch -d @925560000 docs/a.txt"),
            0);

  for (const char* format : {"ustar", "gnu", "oldgnu"}) {
    SCOPED_TRACE(format);
    const std::string archive = Path(std::string(format) + ".tar");
    // Only oldgnu is given --sparse, so the sparse file is stored sparse in that format and in
    // full in the others.
    const std::string options = std::string("--format=") + format +
                                (std::string(format) == "oldgnu" ? " --sparse" : "");
    // ustar cannot store the 120-character name: leave that file out there.
    const std::string exclude = std::string(format) == "ustar" ? " --exclude='LLL*'" : "";
    ASSERT_EQ(tar_test::RunShell("cd '" + src + "' && tar " + options + exclude + " -cf '" +
                                 archive + "' docs empty sparse.bin"),
              0);
    const std::string ours = Path(std::string("ours_") + format);
    const std::string theirs = Path(std::string("theirs_") + format);
    fs::create_directories(theirs);
    ASSERT_EQ(tar_test::RunShell("tar -xf '" + archive + "' -C '" + theirs + "'"), 0);

    tar_test::ListLines(archive);
    ASSERT_FALSE(testing_support::TestSession().archive_invalid);
    InFolder(std::string("ours_") + format, [&] {
      tar::TarExtractAll(testing_support::TestSession(), archive,
                         testing_support::HereWithSettings(), testing_support::Boxes());
    });
    EXPECT_TRUE(scripted::Current().boxes.empty());

    const auto expected = Tree(theirs);
    auto actual = Tree(ours);
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, file] : expected) {
      ASSERT_TRUE(actual.count(name)) << name;
      // An expected time of 0 marks a hard-linked file in GNU tar's extraction. This code makes
      // copies whose times are not comparable, so the actual time is zeroed before the comparison.
      if (file.mtime == 0) actual[name].mtime = 0;
      EXPECT_EQ(actual[name], file) << name;
    }
  }
}

#endif

}  // namespace

/*
 * Tests of tar::TarDeleteMember, which removes the first member whose name equals the given one
 * and rewrites the archive in place, returning 1 when a member went and 0 otherwise. Each test
 * writes or copies an archive and lists it first, so the session holds that archive's listing and
 * validity, then deletes and compares the bytes and the listed names. Expected bytes are built
 * from slices of the original: the removed member's header, any extra header records and data
 * blocks are cut out whole, and a result shorter than one 10240-byte record is padded with zeros
 * to one record. The rewrite goes through a copy beside the archive, and the tests check that the
 * copy leaves nothing behind and never displaces the user's files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive_events.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_list.h"
#include "folder_tree.h"
#include "platform/host.h"
#include "tar_test_support.h"

namespace {

using tar_test::Member;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A rewritten archive shorter than one record is padded with zeros to a whole one.
std::string PaddedToOneRecord(std::string bytes) {
  // Only grows the string: anything already 10240 bytes or longer comes back unchanged, so an
  // archive that spans two records keeps its shortened size after a deletion.
  if (bytes.size() < 10240) bytes.resize(10240, '\0');
  return bytes;
}

class TarDelete : public tar_test::TarTest {
 protected:
  // Lists the archive straight after writing it, so the session state that TarDeleteMember reads
  // describes this archive, as it would after the explorer's listing.
  std::string Write(const std::string& bytes) {
    const std::string archive = Path("d.tar");
    WriteFile(archive, bytes);
    tar_test::ListLines(archive);
    return archive;
  }
  std::vector<std::string> NamesOf(const std::string& archive) {
    return tar_test::Names(tar_test::ListLines(archive));
  }
};

// Each one-byte member takes one header block and one data block, 1024 bytes in all, so removing
// the first member leaves the bytes from offset 1024 on, padded back to one record.
TEST_F(TarDelete, FirstMember) {
  const std::string before = tar_test::BuildArchive({{"one.txt", "1"}, {"two.txt", "2"}});
  const std::string archive = Write(before);
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "one.txt",
                                 testing_support::Boxes()),
            1);
  const std::string after = ReadFile(archive);
  EXPECT_EQ(after, PaddedToOneRecord(before.substr(1024)));
  EXPECT_EQ(NamesOf(archive), std::vector<std::string>{"two.txt"});
}

// Deleting the last member gives exactly one record of zeros, and the listing of that empty
// archive does not mark it invalid.
TEST_F(TarDelete, OnlyMemberLeavesAPaddedEmptyArchive) {
  const std::string archive = Write(tar_test::BuildArchive({{"only.txt", "alone"}}));
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "only.txt",
                                 testing_support::Boxes()),
            1);
  EXPECT_EQ(ReadFile(archive), std::string(10240, '\0'));
  EXPECT_TRUE(NamesOf(archive).empty());
  EXPECT_FALSE(testing_support::TestSession().archive_invalid);
}

// a.bin needs 18 data blocks for 9000 bytes, so with its header it spans 19 blocks, or 9728 bytes.
// mid.bin is a header plus 2 blocks for 1000 bytes, 1536 bytes. Cutting those from 20480 leaves
// 18944, which is not padded back up to a whole record.
TEST_F(TarDelete, MiddleMemberOf1000Bytes) {
  const std::string before = tar_test::BuildArchive(
      {{"a.bin", std::string(9000, 'a')}, {"mid.bin", std::string(1000, 'm')}, {"c.txt", "c"}});
  ASSERT_EQ(before.size(), 20480u);
  const std::string archive = Write(before);
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "mid.bin",
                                 testing_support::Boxes()),
            1);
  const std::string after = ReadFile(archive);
  EXPECT_EQ(after.size(), 18944u);
  EXPECT_EQ(after, before.substr(0, 9728) + before.substr(9728 + 1536));
  EXPECT_EQ(NamesOf(archive), (std::vector<std::string>{"a.bin", "c.txt"}));
}

// long_name_record makes the builder put an 'L' record before the header, because 150 characters
// do not fit the 100-byte name field; the deletion has to remove that record together with the
// member.
TEST_F(TarDelete, LongNamedMemberTakesItsRecordAlong) {
  Member long_member{std::string(150, 'z'), "zzz"};
  long_member.long_name_record = true;
  const std::string before =
      tar_test::BuildArchive({{"keep.txt", "k"}, long_member, {"tail.txt", "t"}});
  const std::string archive = Write(before);
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, std::string(150, 'z'),
                                 testing_support::Boxes()),
            1);
  // 'L' header, its data block, the member's header and its data block: 2,048 bytes.
  EXPECT_EQ(ReadFile(archive),
            PaddedToOneRecord(before.substr(0, 1024) + before.substr(1024 + 2048)));
  EXPECT_EQ(NamesOf(archive), (std::vector<std::string>{"keep.txt", "tail.txt"}));
}

// Neither a different name nor a prefix of the stored name ("one.tx") matches, so the call returns
// 0, leaves the bytes untouched and writes no copy.
TEST_F(TarDelete, AbsentNameLeavesTheArchiveByteForByte) {
  const std::string before = tar_test::BuildArchive({{"one.txt", "1"}});
  const std::string archive = Write(before);
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "two.txt",
                                 testing_support::Boxes()),
            0);
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "one.tx",
                                 testing_support::Boxes()),
            0);
  EXPECT_EQ(ReadFile(archive), before);
  EXPECT_FALSE(FileExists(Path(tar::kDeletionCopyName)));
}

// Only the first same.txt is removed. Afterwards "other" fills bytes 0 to 1023 and the remaining
// same.txt has its header at 1024, so its data starts at 1536 and must read "second".
TEST_F(TarDelete, FirstOfTwoEqualNames) {
  const std::string archive = Write(tar_test::BuildArchive({{"same.txt", "first"}, {"other", "o"},
                                                            {"same.txt", "second"}}));
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "same.txt",
                                 testing_support::Boxes()),
            1);
  EXPECT_EQ(NamesOf(archive), (std::vector<std::string>{"other", "same.txt"}));
  const std::string after = ReadFile(archive);
  EXPECT_EQ(after.substr(1024 + 512, 6), "second");
}

// 512 random bytes sit between a.txt and b.txt, so b.txt's header starts at 1024 + 512 = 1536 and
// its data block ends at 2560. The deletion must count the invalid block to find that offset, and
// it keeps the block.
TEST_F(TarDelete, InvalidBlocksBeforeTheMemberAreCounted) {
  std::string bytes = tar_test::MemberBlocks(Member{"a.txt", "a"});
  const std::string garbage = testing_support::RandomBytes(512, 5);
  bytes += garbage;
  bytes += tar_test::MemberBlocks(Member{"b.txt", "b"});
  bytes += tar_test::MemberBlocks(Member{"c.txt", "c"});
  const std::string before = tar_test::PadToRecord(bytes);
  const std::string archive = Write(before);
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "b.txt",
                                 testing_support::Boxes()),
            1);
  EXPECT_EQ(ReadFile(archive), PaddedToOneRecord(before.substr(0, 1536) + before.substr(2560)));
  EXPECT_EQ(NamesOf(archive), (std::vector<std::string>{"a.txt", "c.txt"}));
}

// Once the listing has set archive_invalid, the call returns 0 and leaves the archive's bytes
// exactly as they were read.
TEST_F(TarDelete, InvalidArchiveIsNotTouched) {
  const std::string archive = CopyFixture("tar_garbage_first_block.tar");
  const std::string before = ReadFile(archive);
  tar_test::ListLines(archive);
  ASSERT_TRUE(testing_support::TestSession().archive_invalid);
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "anything",
                                 testing_support::Boxes()),
            0);
  EXPECT_EQ(ReadFile(archive), before);
}

// The copy is written beside the archive under a name that nobody holds, and renamed over
// the archive in one step: files and folders that hold its usual names are left as they are,
// and nothing of the copy stays behind.
TEST_F(TarDelete, CopyTakesAFreeNameAndLeavesTheOccupantsAlone) {
  const std::string copy_name = tar::kDeletionCopyName;
  const std::string user_bytes = "a user's own file, not a copy of ours";
  struct Case {
    const char* what;
    std::vector<std::string> files;    // user's files beside the archive
    std::vector<std::string> folders;  // user's folders beside the archive
  };
  // The third case also holds the name tried after kDeletionCopyName, so the copy has to move on
  // to a further free name.
  const std::vector<Case> cases = {
      {"a file of the copy's name", {copy_name}, {}},
      {"a folder of the copy's name", {}, {copy_name}},
      {"the first two names taken", {copy_name, "ttw~~tar~1.tmp"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so files and folders from the previous case cannot
    // take names or show up in the tree.
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directories(dir_.path());
    const std::string archive =
        Write(tar_test::BuildArchive({{"one.txt", "1"}, {"two.txt", "2"}}));
    // The expected tree holds only the archive and the user's own entries, so any copy left beside
    // the archive adds a name and fails the tree comparison.
    std::vector<std::string> expected_tree = {"d.tar"};
    for (const std::string& name : c.files) {
      WriteFile(Path(name), user_bytes + name);
      expected_tree.push_back(name);
    }
    for (const std::string& name : c.folders) {
      std::filesystem::create_directories(Path(name + "/inside"));
      expected_tree.push_back(name + "/");
      expected_tree.push_back(name + "/inside/");
    }
    std::sort(expected_tree.begin(), expected_tree.end());
    EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "two.txt",
                                   testing_support::Boxes()),
              1);
    EXPECT_EQ(NamesOf(archive), std::vector<std::string>{"one.txt"});
    EXPECT_EQ(testing_support::ListTree(dir_.path()), expected_tree);
    for (const std::string& name : c.files)
      EXPECT_TRUE(FileExists(Path(name)) && ReadFile(Path(name)) == user_bytes + name) << name;
  }
  // The copy must not go to the system temporary folder either. A file there with that name and
  // 10240 bytes, the size of the rewritten one-member archive, fails the check.
  const std::string system_copy = host::TempDirectory() + tar::kDeletionCopyName;
  EXPECT_FALSE(FileExists(system_copy) && ReadFile(system_copy).size() == 10240);
}

#ifndef _WIN32
// GNU tar's oldgnu sparse header has room for only a few regions, so a file with thirty of them
// needs extension blocks after the header. The deletion has to remove those blocks along with the
// member, or the members after it are no longer read correctly.
TEST_F(TarDelete, SparseMemberWithExtensionBlocks) {
  if (!tar_test::HaveTool("tar")) GTEST_SKIP() << "GNU tar is not installed";
  // Thirty data regions: the map needs extension blocks after the header.
  std::string script = "cd '" + dir_.path() + "' && truncate -s 2M sparse.bin";
  // Offsets run from 0 to 29 * 65536 = 1900544 bytes, all inside the 2 MiB file, giving thirty
  // one-byte data regions with holes between them.
  for (int i = 0; i < 30; ++i) {
    script += " && printf x | dd of=sparse.bin bs=1 seek=" + std::to_string(i * 65536) +
              " conv=notrunc status=none";
  }
  script += " && echo before > a.txt && echo after > z.txt"
            " && tar --format=oldgnu --sparse -cf s.tar a.txt sparse.bin z.txt";
  ASSERT_EQ(tar_test::RunShell(script), 0);
  const std::string archive = Path("s.tar");
  tar_test::ListLines(archive);
  ASSERT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "sparse.bin",
                                 testing_support::Boxes()),
            1);
  EXPECT_EQ(NamesOf(archive), (std::vector<std::string>{"a.txt", "z.txt"}));
  std::filesystem::create_directories(Path("x"));
  // GNU tar reads the rewritten archive independently, so z.txt extracting with its full content
  // shows that the members after the cut are still aligned.
  ASSERT_EQ(tar_test::RunShell("tar -xf '" + archive + "' -C '" + Path("x") + "'"), 0);
  EXPECT_EQ(ReadFile(Path("x/z.txt")), "after\n");
  EXPECT_FALSE(FileExists(Path("x/sparse.bin")));
}
#endif

}  // namespace

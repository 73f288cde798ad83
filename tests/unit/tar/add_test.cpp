/*
 * Drives the tar add path end to end and checks the bytes it leaves on disk: the name rules for
 * stored paths, header fields, long-name 'L' records, and where new members go relative to the end
 * block and the 10,240-byte record. Most tests build or list an archive into the fixture's
 * `entries_`, then call `Add`, which hands `TarAddPath` that same list so new members show up in
 * it at once. Lower-level tests drive a `tar::Operation` by hand in the order open, start header,
 * finish header, write end, close, clean up. Errors surface as scripted message boxes, which tests
 * clear with `scripted::Reset` before the step they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archive_events.h"
#include "archives/tar/tar_add.h"
#include "archives/tar/tar_header.h"
#include "archives/tar/tar_list.h"
#include "archives/tar/tar_record.h"
#include "platform/files.h"
#include "platform/host.h"
#include "tar_test_support.h"

namespace {

using tar_test::Member;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A path with '/' between its components, as the explorer hands dropped paths over.
std::string Slashed(std::string path) {
  // Turns each backslash into '/', so "C:\docs\a" becomes "C:/docs/a"; other characters are kept.
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Block `index` of the archive, 512 bytes each; block 3 starts at byte 1,536.
std::string Block(const std::string& archive_bytes, std::size_t index) {
  return archive_bytes.substr(index * 512, 512);
}

// The name field read up to its first NUL, so the padding after a name is dropped.
std::string NameField(const std::string& block) { return std::string(block.c_str()); }

class TarAdd : public tar_test::TarTest {
 protected:
  // An empty archive, listed as the explorer lists it before adding.
  std::string NewArchive() {
    // Creating a new archive resets `entries_` to the fresh (empty) listing, so any later `Add`
    // starts from what this archive holds.
    const std::string archive = Path("new.tar");
    tar::TarCreateArchive(testing_support::TestSession(), archive, testing_support::Boxes());
    entries_ = tar_test::ListEntries(archive);
    return archive;
  }
  void Add(const std::string& archive, const std::string& path) {
    // `entries_` is passed in so the add can check names against it and append what it writes, as
    // the unique-suffix and directory tests rely on.
    tar::TarAddPath(testing_support::TestSession(), archive, Slashed(path), entries_,
                    testing_support::AddWithSettings(), testing_support::Boxes());
  }
  archives::EntryList entries_;
};

TEST_F(TarAdd, CreateWritesOneRecordOfZeros) {
  const std::string archive = Path("c.tar");
  tar::TarCreateArchive(testing_support::TestSession(), archive, testing_support::Boxes());
  // A new archive is one record of 20 zero blocks, 20 × 512 = 10,240 bytes.
  EXPECT_EQ(ReadFile(archive), std::string(10240, '\0'));
  EXPECT_EQ(testing_support::TestSession().listing_level, 1);
  EXPECT_TRUE(tar_test::ListLines(archive).empty());
  EXPECT_FALSE(testing_support::TestSession().archive_invalid);
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

// The stored name by the two settings, from the header that TarStartHeader fills.
TEST_F(TarAdd, NameRulesTable) {
  // One row per case: the two settings, the dropped path, whether it is a directory, and the name
  // expected in the header.
  struct Case {
    bool save_directory_info;
    bool save_drive_info;
    const char* dropped;
    bool directory;
    const char* stored;
  };
  // Without directory info only the last component is kept. With it, the drive and leading slashes
  // go unless drive info is also set, so "///abs/x" becomes "abs/x". A directory keeps its
  // trailing '/'.
  const Case cases[] = {
      {false, false, "C:/docs/letter.txt", false, "letter.txt"},
      {true, false, "C:/docs/letter.txt", false, "docs/letter.txt"},
      {true, true, "C:/docs/letter.txt", false, "C:/docs/letter.txt"},
      {false, true, "C:/docs/letter.txt", false, "letter.txt"},
      {true, false, "///abs/x", false, "abs/x"},
      {true, true, "/abs/x", false, "/abs/x"},
      {false, false, "C:/docs/", true, "docs/"},
      {true, false, "C:/docs/img/", true, "docs/img/"},
      {false, false, "plain", false, "plain"},
  };
  for (const Case& c : cases) {
    testing_support::ArchiveSettings().save_directory_info = c.save_directory_info;
    testing_support::ArchiveSettings().save_drive_info = c.save_drive_info;
    // A fresh write operation per case, so one case's open state never reaches the next;
    // `TarCleanup` at the end of the loop releases it.
    tar::Operation op(testing_support::TestSession(), Path("names.tar"), testing_support::Boxes());
    op.add_options = testing_support::AddWithSettings();
    ASSERT_EQ(tar::TarOpenArchive(op, tar::kModeWrite), 0);
    files::FileStatus status;
    // 040755 and 0100644 are directory and regular-file modes in octal, matched to the two flags
    // set below.
    status.mode = c.directory ? 040755 : 0100644;
    status.is_directory = c.directory;
    status.is_regular = !c.directory;
    std::uint8_t* header = tar::TarStartHeader(op, c.dropped, status);
    ASSERT_NE(header, nullptr);
    // The name field starts at byte 0 of the header, so the bytes up to the first NUL are the
    // stored name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header)), c.stored) << c.dropped;
    tar::TarCleanup(op);
  }
}

TEST_F(TarAdd, HeaderFieldsAreWrittenAsDescribed) {
  const std::string archive = NewArchive();
  const std::string file = Path("five.txt");
  WriteFile(file, "12345");
  // 1078495620 seconds is "10022104604" in octal and lists as 05/03/04 14:07, both checked below.
  ASSERT_TRUE(host::SetFileTimes(file, 1078495620, 1078495620));
  testing_support::ArchiveSettings().save_directory_info = false;
  Add(archive, file);
  const std::string header = Block(ReadFile(archive), 0);
  EXPECT_EQ(NameField(header), "five.txt");
  // Size field: octal digits padded with spaces on the left, then a trailing space; 5 bytes gives
  // "          5 ".
  EXPECT_EQ(header.substr(124, 12), "          5 ");
  EXPECT_EQ(header.substr(136, 12), "10022104604 ");
  // A NUL type flag and zero magic bytes (257–264) make this an old-format header, not ustar.
  EXPECT_EQ(header[156], '\0');
  EXPECT_EQ(header.substr(257, 8), std::string(8, '\0'));
  // The checksum field ends in a NUL and then a space, after six octal digits.
  EXPECT_EQ(header[154], '\0');
  EXPECT_EQ(header[155], ' ');
  std::int64_t unsigned_sum = 0;
  std::int64_t signed_sum = 0;
  tar::HeaderSums(reinterpret_cast<const std::uint8_t*>(header.data()), unsigned_sum, signed_sum);
  // The stored checksum is expected to exceed the unsigned byte sum by 256, which is eight bytes
  // of 32, the checksum field counted as spaces.
  EXPECT_EQ(tar::FromOctalField(8, reinterpret_cast<const std::uint8_t*>(header.data()) + 148),
            unsigned_sum + 256);
  // The 5 data bytes fill the next block, with zeros after them.
  EXPECT_EQ(Block(ReadFile(archive), 1).substr(0, 6), std::string("12345\0", 6));
  // The new member is announced at once.
  ASSERT_EQ(entries_.size(), 1u);
  EXPECT_EQ(tar::FormatListingLine(entries_[0]), "       5     1 Kb 05/03/04 14:07 five.txt");
}

TEST_F(TarAdd, UniqueNameSuffixes) {
  const std::string archive = NewArchive();
  testing_support::ArchiveSettings().save_directory_info = false;
  std::filesystem::create_directories(Path("one"));
  std::filesystem::create_directories(Path("two"));
  std::filesystem::create_directories(Path("three"));
  WriteFile(Path("one/letter.txt"), "1");
  WriteFile(Path("two/letter.txt"), "2");
  WriteFile(Path("three/letter.txt"), "3");
  Add(archive, Path("one/letter.txt"));
  Add(archive, Path("two/letter.txt"));
  // Each name has its directory stripped, so the second and third adds meet a name already in
  // `entries_` and get "~1", then "~2".
  Add(archive, Path("three/letter.txt"));
  EXPECT_EQ(tar_test::Names(entries_),
            (std::vector<std::string>{"letter.txt", "letter.txt~1", "letter.txt~2"}));
  // The suffixed names are the ones on disk, not just in the in-memory list.
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)), tar_test::Names(entries_));
}

TEST_F(TarAdd, NameOf150CharactersGetsALongNameRecord) {
  const std::string archive = NewArchive();
  testing_support::ArchiveSettings().save_directory_info = false;
  // 150 characters will not fit the 100-byte name field, so the add writes an 'L' record first.
  const std::string name(150, 'q');
  WriteFile(Path(name), "long");
  Add(archive, Path(name));
  const std::string bytes = ReadFile(archive);
  const std::string record = Block(bytes, 0);
  EXPECT_EQ(record[156], 'L');
  EXPECT_EQ(record[0], '\0');
  // 227 octal is 151: the 150 name bytes plus a terminating NUL.
  EXPECT_EQ(record.substr(124, 12), "        227 ");  // 151 bytes
  // The name, padded to one block with zeros, follows the 'L' header as its data.
  EXPECT_EQ(Block(bytes, 1), name + std::string(512 - 150, '\0'));
  const std::string header = Block(bytes, 2);
  // The real header in block 2 holds only the first 99 characters; readers take the full name from
  // the 'L' record.
  EXPECT_EQ(NameField(header), std::string(99, 'q'));
  EXPECT_EQ(Block(bytes, 3).substr(0, 4), "long");
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)), std::vector<std::string>{name});
}

// A long-name record that starts in the last block of a record continues in the next one.
TEST_F(TarAdd, LongNameRecordAcrossTheRecordEnd) {
  testing_support::ArchiveSettings().save_directory_info = false;
  const std::string archive = Path("edge.tar");
  // Header and 18 data blocks: the end block is the record's last block.
  WriteFile(archive, tar_test::BuildArchive({{"fill.bin", std::string(18 * 512, 'f')}}));
  entries_ = tar_test::ListEntries(archive);
  const std::string name(150, 'e');
  WriteFile(Path(name), "edge");
  Add(archive, Path(name));
  const std::string bytes = ReadFile(archive);
  // The 'L' header replaces that end block; its name block (20) and the member header (21) fall in
  // a second record.
  EXPECT_EQ(Block(bytes, 19)[156], 'L');
  EXPECT_EQ(Block(bytes, 20), name + std::string(512 - 150, '\0'));
  EXPECT_EQ(NameField(Block(bytes, 21)), std::string(99, 'e'));
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"fill.bin", name}));
}

// Names longer than a block: the record's data runs over several blocks.
TEST_F(TarAdd, LongNameOfSeveralBlocks) {
  // Name of 607 characters, so the 'L' record's data needs two blocks.
  const std::string name = std::string(300, 'a') + "/" + std::string(300, 'b') + "/c.txt";
  const std::string archive = Path("several.tar");
  tar::Operation op(testing_support::TestSession(), archive, testing_support::Boxes());
  ASSERT_EQ(tar::TarOpenArchive(op, tar::kModeWrite), 0);
  files::FileStatus status;
  status.mode = 0100644;
  status.is_regular = true;
  std::uint8_t* header = tar::TarStartHeader(op, name, status);
  ASSERT_NE(header, nullptr);
  // Size 0 and no data written between starting and finishing the header.
  tar::TarFinishHeader(op, header);
  tar::TarWriteEndOfArchive(op);
  tar::TarCloseArchive(op);
  tar::TarCleanup(op);
  const std::string bytes = ReadFile(archive);
  // 1140 octal is 608: 300 + 1 + 300 + 1 + 5 name bytes plus the NUL. That rounds up to blocks 1
  // and 2, so the header lands in block 3.
  EXPECT_EQ(Block(bytes, 0).substr(124, 12), "       1140 ");  // 608 bytes with the NUL
  EXPECT_EQ(bytes.substr(512, name.size() + 1), name + '\0');
  EXPECT_EQ(NameField(Block(bytes, 3)), name.substr(0, 99));
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)), std::vector<std::string>{name});
}

TEST_F(TarAdd, EmptyFileHasNoDataBlocks) {
  const std::string archive = NewArchive();
  testing_support::ArchiveSettings().save_directory_info = false;
  WriteFile(Path("empty"), "");
  WriteFile(Path("after"), "x");
  Add(archive, Path("empty"));
  Add(archive, Path("after"));
  const std::string bytes = ReadFile(archive);
  // An empty file takes only its header block, so the next header is block 1.
  EXPECT_EQ(NameField(Block(bytes, 0)), "empty");
  EXPECT_EQ(NameField(Block(bytes, 1)), "after");
  // Both members fit the first record, so the file stays 10,240 bytes.
  EXPECT_EQ(bytes.size(), 10240u);
}

TEST_F(TarAdd, EndBlockIsOverwrittenInPlace) {
  testing_support::ArchiveSettings().save_directory_info = false;
  const std::string archive = Path("a.tar");
  WriteFile(archive, tar_test::BuildArchive({{"first.txt", "one"}}));
  entries_ = tar_test::ListEntries(archive);
  WriteFile(Path("small"), "small");
  Add(archive, Path("small"));
  std::string bytes = ReadFile(archive);
  EXPECT_EQ(bytes.size(), 10240u);
  // "first.txt" takes blocks 0–1 and its end block was block 2; the new header is written over it.
  EXPECT_EQ(NameField(Block(bytes, 2)), "small");
  // "small" data sits in block 3, and everything from block 4 to the record's end is zero.
  EXPECT_EQ(bytes.substr(4 * 512), std::string(10240 - 4 * 512, '\0'));

  // Data that ends exactly at the record's end: one more record of zeros follows.
  WriteFile(archive, tar_test::BuildArchive({{"first.txt", "one"}}));
  entries_ = tar_test::ListEntries(archive);
  // 10,240 − 3 × 512 = 8,704 bytes is 17 blocks: header in block 2, data in 3–19, filling the
  // record exactly.
  const std::string fill = testing_support::RandomBytes(10240 - 3 * 512, 9);
  WriteFile(Path("fill"), fill);
  Add(archive, Path("fill"));
  bytes = ReadFile(archive);
  // With no room left for an end block, a whole second record of zeros is added.
  EXPECT_EQ(bytes.size(), 20480u);
  EXPECT_EQ(bytes.substr(3 * 512, fill.size()), fill);
  EXPECT_EQ(bytes.substr(10240), std::string(10240, '\0'));
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"first.txt", "fill"}));
}

TEST_F(TarAdd, ArchiveLengthNotAMultipleOfTheRecord) {
  testing_support::ArchiveSettings().save_directory_info = false;
  // 18,944 bytes: a full record, then a short one of 8,704 bytes holding the end block.
  std::string bytes =
      tar_test::MemberBlocks(Member{"big.bin", testing_support::RandomBytes(12000, 3)});
  bytes += tar_test::MemberBlocks(Member{"next.txt", "next"});
  // Zero padding gives 37 blocks: 20 in the first record and 17 in the short last one.
  bytes.resize(18944, '\0');
  ASSERT_EQ(bytes.size() % 10240, 8704u);
  const std::string archive = Path("odd.tar");
  WriteFile(archive, bytes);
  entries_ = tar_test::ListEntries(archive);
  ASSERT_EQ(entries_.size(), 2u);
  // Long enough to run past the 8,704 bytes that were read of the last record.
  const std::string data = testing_support::TextBytes(5500, 5);
  WriteFile(Path("added.txt"), data);
  Add(archive, Path("added.txt"));
  const std::string after = ReadFile(archive);
  // big.bin takes blocks 0-24, next.txt 25-26; the end block was block 27.
  EXPECT_EQ(after.substr(0, 27 * 512), bytes.substr(0, 27 * 512));
  EXPECT_EQ(NameField(Block(after, 27)), "added.txt");
  EXPECT_EQ(after.substr(28 * 512, data.size()), data);
  // The last record is written whole, so the file grows to two full records.
  EXPECT_EQ(after.size(), 20480u);
  // From byte 19,968 (end of block 38) to 20,480, the tail is zero.
  EXPECT_EQ(after.substr(28 * 512 + 5632), std::string(20480 - 28 * 512 - 5632, '\0'));
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"big.bin", "next.txt", "added.txt"}));
}

TEST_F(TarAdd, ArchiveWithoutEndBlockIsAppendedTo) {
  testing_support::ArchiveSettings().save_directory_info = false;
  // One record filled to its end by a member: no end block anywhere.
  const std::string archive = Path("full.tar");
  // 9,728 bytes of data are 19 blocks; with the header they fill the first record exactly.
  WriteFile(archive, tar_test::MemberBlocks(Member{"full.bin", std::string(10240 - 512, 'f')}));
  entries_ = tar_test::ListEntries(archive);
  WriteFile(Path("more.txt"), "more");
  Add(archive, Path("more.txt"));
  const std::string after = ReadFile(archive);
  EXPECT_EQ(after.size(), 20480u);
  // With no end block, the new header starts at block 20, the first block of a new record.
  EXPECT_EQ(NameField(Block(after, 20)), "more.txt");
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"full.bin", "more.txt"}));
}

// A last record that is not made of whole blocks is no place to write.
TEST_F(TarAdd, UnreadableLastRecordLeavesTheArchive) {
  testing_support::ArchiveSettings().save_directory_info = false;
  const std::string archive = Path("ragged.tar");
  const std::string before =
      tar_test::MemberBlocks(Member{"full.bin", std::string(10240 - 512, 'f')}) +
      std::string(100, 'r');
  WriteFile(archive, before);
  entries_ = tar_test::ListEntries(archive);
  // Clears any box the listing raised, so only the add's own message is counted.
  scripted::Reset();
  WriteFile(Path("more.txt"), "more");
  Add(archive, Path("more.txt"));
  // The archive is unchanged byte for byte.
  EXPECT_EQ(ReadFile(archive), before);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].text, " \n archive not valid \n" + archive + " \n");
}

TEST_F(TarAdd, DirectoryWithoutDirectoryInfoAddsOnlyItsFiles) {
  const std::string archive = NewArchive();
  testing_support::ArchiveSettings().save_directory_info = false;
  std::filesystem::create_directories(Path("docs/img"));
  WriteFile(Path("docs/a.txt"), "a");
  WriteFile(Path("docs/img/p.bin"), "p");
  Add(archive, Path("docs"));
  // Without directory info only the files directly inside "docs" are added; "img" and its file are
  // left out.
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)), std::vector<std::string>{"a.txt"});
}

TEST_F(TarAdd, DirectoryWithDirectoryInfoAddsTheTree) {
  const std::string archive = NewArchive();
  std::filesystem::create_directories(Path("docs/img"));
  WriteFile(Path("docs/a.txt"), "a");
  WriteFile(Path("docs/img/p.bin"), "p");
  Add(archive, Path("docs"));
  // With directory info the directory itself comes first, stored with its full path; its name is
  // cut from the rest to get the relative names.
  const std::string prefix = tar_test::Names(entries_).at(0);
  ASSERT_GE(prefix.size(), 5u);
  EXPECT_EQ(prefix.substr(prefix.size() - 5), "docs/");
  auto names = tar_test::Names(entries_);
  // The four entries: "docs/", "a.txt", "img/" and "img/p.bin".
  ASSERT_EQ(names.size(), 4u);
  std::vector<std::string> rest(names.begin() + 1, names.end());
  for (std::string& n : rest) n = n.substr(prefix.size());
  // Directory order is the platform's; a directory comes before what it holds.
  const auto img = std::find(rest.begin(), rest.end(), "img/");
  const auto pic = std::find(rest.begin(), rest.end(), "img/p.bin");
  ASSERT_NE(img, rest.end());
  ASSERT_NE(pic, rest.end());
  EXPECT_LT(img, pic);
  EXPECT_NE(std::find(rest.begin(), rest.end(), "a.txt"), rest.end());
  const std::string bytes = ReadFile(archive);
  // Type '5' marks a directory header, and its size is 0.
  EXPECT_EQ(Block(bytes, 0)[156], '5');
  EXPECT_EQ(Block(bytes, 0).substr(124, 12), "          0 ");
}

TEST_F(TarAdd, InvalidArchiveIsLeftAlone) {
  const std::string archive = CopyFixture("tar_garbage_first_block.tar");
  const std::string before = ReadFile(archive);
  WriteFile(Path("x.txt"), "x");
  // Not listed first: the add finds the garbage itself.
  Add(archive, Path("x.txt"));
  EXPECT_EQ(ReadFile(archive), before);
  EXPECT_TRUE(testing_support::TestSession().archive_invalid);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana_TAR error");
  EXPECT_EQ(scripted::Current().boxes[0].text, " It 's not a valid TAR archive \n \n \n");
  // Once marked, a further add does nothing and says nothing.
  scripted::Reset();
  // With `archive_invalid` set, the add neither writes nor shows a box.
  Add(archive, Path("x.txt"));
  EXPECT_EQ(ReadFile(archive), before);
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(TarAdd, MissingFileIsReportedAndLeftOut) {
  const std::string archive = NewArchive();
  const std::string missing = Slashed(Path("missing.txt"));
  Add(archive, missing);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, "Brivana_TAR c error");
  // The message shows the path exactly as given, slashes and all.
  EXPECT_EQ(scripted::Current().boxes[0].text, "Impossible to add file : \n" + missing + " \n \n");
  // The archive is still empty after the failed add.
  EXPECT_TRUE(tar_test::ListLines(archive).empty());
}

#ifndef _WIN32
TEST_F(TarAdd, NeitherFileNorDirectoryIsIgnored) {
  const std::string archive = NewArchive();
  // A FIFO is neither a regular file nor a directory.
  ASSERT_EQ(tar_test::RunShell("mkfifo '" + Path("pipe") + "'"), 0);
  testing_support::ArchiveSettings().save_directory_info = false;
  Add(archive, Path("pipe"));
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  // The add refuses it with a warning and writes nothing.
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "Unknow file type , ignore . \n" + Path("pipe") + " \n \n");
  EXPECT_TRUE(tar_test::ListLines(archive).empty());
}

// Archives that other writers block by fewer than 20 blocks end before 10,240 bytes: an add
// writes its last record whole, as it writes every record, and the writers read the result.
TEST_F(TarAdd, SmallArchivesOfOtherWritersTakeNewMembers) {
  testing_support::ArchiveSettings().save_directory_info = false;
  WriteFile(Path("a.txt"), "alpha\n");
  WriteFile(Path("added.txt"), testing_support::TextBytes(3000, 9));
  struct Writer {
    const char* tool;
    const char* command;
  };
  // `tar -b 4` writes 2,048-byte records, well under 10,240 bytes.
  const Writer writers[] = {{"tar", "tar -b 4 -cf"}, {"bsdtar", "bsdtar -cf"}};
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.command);
    // A writer that is not installed is skipped, not failed.
    if (!tar_test::HaveTool(w.tool)) continue;
    scripted::Reset();
    // Clears the session so the last pass's state does not carry into this one.
    testing_support::ResetTestSession();
    const std::string archive = Path(std::string(w.tool) + ".tar");
    ASSERT_EQ(tar_test::RunShell("cd '" + Path("") + "' && " + w.command + " '" + archive +
                                 "' a.txt"),
              0);
    const std::int64_t size = static_cast<std::int64_t>(ReadFile(archive).size());
    // The precondition: an archive shorter than one of our records, made of whole blocks.
    ASSERT_LT(size, 10240);
    ASSERT_EQ(size % 512, 0);
    entries_ = tar_test::ListEntries(archive);
    EXPECT_EQ(tar_test::Names(entries_), std::vector<std::string>{"a.txt"});
    Add(archive, Path("added.txt"));
    EXPECT_TRUE(scripted::Current().boxes.empty());
    const std::string after = ReadFile(archive);
    // The add pads the last record to a full 10,240 bytes.
    EXPECT_EQ(after.size(), 10240u);
    // "a.txt" takes blocks 0–1, so the new header replaces the end block at block 2.
    EXPECT_EQ(NameField(Block(after, 2)), "added.txt");
    EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
              (std::vector<std::string>{"a.txt", "added.txt"}));
    const std::string listed = Path("listed.txt");
    ASSERT_EQ(tar_test::RunShell(std::string(w.tool) + " -tf '" + archive + "' > '" + listed + "'"),
              0);
    // The outside tool reads the enlarged archive and lists both names in order.
    EXPECT_EQ(ReadFile(listed), "a.txt\nadded.txt\n");
  }
}

// GNU tar and bsdtar read back what we create and add to.
TEST_F(TarAdd, PeerToolsReadOurArchives) {
  // The whole test needs GNU tar; bsdtar is checked only after the GNU part passes.
  if (!tar_test::HaveTool("tar")) GTEST_SKIP() << "GNU tar is not installed";
  std::filesystem::create_directories(Path("tree/sub/deeper"));
  const std::string big = testing_support::RandomBytes(30000, 11);
  const std::string long_name(150, 'w');
  WriteFile(Path("tree/big.bin"), big);
  WriteFile(Path("tree/empty"), "");
  WriteFile(Path("tree/sub/deeper/text.txt"), testing_support::TextBytes(5000, 2));
  WriteFile(Path("tree/sub/" + long_name), "long");
  WriteFile(Path("loose.txt"), "loose");

  testing_support::ArchiveSettings().save_drive_info = false;
  // Run from inside the test folder, so stored names are relative ("tree/...", "loose.txt").
  InFolder("", [&] {
    tar::TarCreateArchive(testing_support::TestSession(), "ours.tar", testing_support::Boxes());
    entries_ = tar_test::ListEntries("ours.tar");
    // The same `entries_` is passed to both adds, so the second add sees what the first wrote.
    tar::TarAddPath(testing_support::TestSession(), "ours.tar", "tree", entries_,
                    testing_support::AddWithSettings(), testing_support::Boxes());
    tar::TarAddPath(testing_support::TestSession(), "ours.tar", "loose.txt", entries_,
                    testing_support::AddWithSettings(), testing_support::Boxes());
  });
  EXPECT_TRUE(scripted::Current().boxes.empty());
  const std::string archive = Path("ours.tar");
  // Listing must succeed with our long-name, empty, nested and multi-record members.
  ASSERT_EQ(tar_test::RunShell("tar -tvf '" + archive + "' > '" + Path("gnu.txt") + "' 2>&1"), 0);
  std::filesystem::create_directories(Path("gnu"));
  ASSERT_EQ(tar_test::RunShell("tar -xf '" + archive + "' -C '" + Path("gnu") + "'"), 0);
  EXPECT_EQ(ReadFile(Path("gnu/tree/big.bin")), big);
  EXPECT_EQ(ReadFile(Path("gnu/tree/empty")), "");
  EXPECT_EQ(ReadFile(Path("gnu/tree/sub/" + long_name)), "long");
  EXPECT_EQ(ReadFile(Path("gnu/tree/sub/deeper/text.txt")),
            ReadFile(Path("tree/sub/deeper/text.txt")));
  EXPECT_EQ(ReadFile(Path("gnu/loose.txt")), "loose");
  // GNU tar restores the stored modification time, so it matches the source file's.
  EXPECT_EQ(tar_test::ModifyTime(Path("gnu/tree/big.bin")),
            tar_test::ModifyTime(Path("tree/big.bin")));

  // Skipping here keeps the GNU checks above as a result of their own.
  if (!tar_test::HaveTool("bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
  std::filesystem::create_directories(Path("bsd"));
  ASSERT_EQ(tar_test::RunShell("bsdtar -xf '" + archive + "' -C '" + Path("bsd") + "'"), 0);
  EXPECT_EQ(ReadFile(Path("bsd/tree/big.bin")), big);
  EXPECT_EQ(ReadFile(Path("bsd/tree/sub/" + long_name)), "long");
  EXPECT_EQ(ReadFile(Path("bsd/loose.txt")), "loose");
}
#endif

}  // namespace

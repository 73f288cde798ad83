// What the writer writes, read back by our reader and by the bytes: names, contents, methods,
// flags, dates and attributes of new members; members replaced, deleted and copied as they
// stood; the archives it refuses; and the empty archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/zip/zip_new_members.h"
#include "archives/zip/zip_reader.h"
#include "archives/zip/zip_writer.h"
#include "crafted_zip.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"
#include "writer_test_support.h"

namespace {

using testing_support::LocalTime;
using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::WriteFile;
using zip_writer_test::Item;
using zip_writer_test::MemberNamed;
using zip_writer_test::ParseArchive;
using zip_writer_test::RawArchive;
using zip_writer_test::RawMember;

// General purpose flag bit 11: the name is UTF-8.
constexpr std::uint16_t kUtf8Flag = 0x0800;
// Flag bit 3: CRC-32 and sizes follow the data in a data descriptor instead of being in the
// header.
constexpr std::uint16_t kDescriptorFlag = 0x0008;
constexpr std::size_t kLargeMember = 1024 * 1024 + 1;  // streamed, not compressed in memory
// The text every expected box message begins with, before the message and the path.
const std::string kBox = "Brivana_ZIP error|";

// The tree most tests write: every kind of member the writer treats apart.
std::vector<Item> MixedTree() {
  // Compressible and random data, an empty file and an empty folder, names in three non-Latin
  // scripts, a name over 100 bytes, and two members above kLargeMember, so both the in-memory and
  // the streamed path run with data that deflates and data that does not.
  return {
      {"text.txt", TextBytes(20000, 1)},
      {"noise.bin", RandomBytes(30000, 2)},  // incompressible: stored
      {"empty.txt", ""},
      {"empty folder/", ""},
      {"Кириллица/файл.txt", "по-русски\n"},
      {"日本語/ファイル.txt", "日本語のテキスト\n"},
      {"Ελληνικά.txt", "ελληνικό κείμενο\n"},
      {"deep/er/" + std::string(110, 'n') + ".txt", "a name over 100 bytes\n"},
      {"large/text.txt", TextBytes(kLargeMember + 5000, 3)},
      {"large/noise.bin", RandomBytes(kLargeMember + 3000, 4)},  // streamed, then stored
  };
}

class ZipWrite : public zip_writer_test::WriterTest {
 protected:
  // The items under a folder `root` of the scratch folder.
  void Make(const std::string& root, const std::vector<Item>& items) {
    // The root folder is made first, then the items inside it.
    files::MakeDirectory(Path(root));
    zip_writer_test::MakeTree(Path(root), items);
  }
  // Parses the archive's bytes directly, without going through the reader.
  RawArchive Raw(const std::string& archive) { return ParseArchive(ReadFile(archive)); }
};

TEST_F(ZipWrite, TreeReadsBackThroughOurReader) {
  Make("t", MixedTree());
  const zip::WriteOutcome outcome = Add("a.zip", {"t"});
  EXPECT_EQ(outcome.status, zip::WriteStatus::kWritten);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(ReadBack("a.zip"), zip_writer_test::Expected(MixedTree(), "t/"));
  // added counts every entry Expected lists for the tree under t/.
  EXPECT_EQ(outcome.added, zip_writer_test::Expected(MixedTree(), "t/").size());
  EXPECT_EQ(outcome.removed, 0u);
}

TEST_F(ZipWrite, MethodsFlagsAndRecordsOfNewMembers) {
  Make("t", MixedTree());
  ASSERT_EQ(Add("a.zip", {"t"}).status, zip::WriteStatus::kWritten);
  const RawArchive raw = Raw("a.zip");
  // Nothing here comes near 4 GiB, so there are no ZIP64 end records and no 0x0001 field in any
  // header.
  EXPECT_FALSE(raw.zip64_end);
  for (const RawMember& m : raw.members) {
    SCOPED_TRACE(m.name);
    // The UTF-8 flag must be set exactly when a name holds a byte of 0x80 or more; the descriptor
    // flag is never set, since the sizes go into the headers.
    const bool ascii = std::all_of(m.name.begin(), m.name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    EXPECT_EQ((m.flags & kUtf8Flag) != 0, !ascii);
    EXPECT_EQ(m.flags & kDescriptorFlag, 0);
    EXPECT_FALSE(zip_writer_test::HasExtraField(m.local_extra, 0x0001));
    EXPECT_FALSE(zip_writer_test::HasExtraField(m.central_extra, 0x0001));
    EXPECT_TRUE(zip_writer_test::HasExtraField(m.local_extra, 0x5455));
    EXPECT_TRUE(zip_writer_test::HasExtraField(m.central_extra, 0x5455));
    // A deflated member must come out smaller than its data; any other member is stored, with both
    // sizes equal.
    if (m.method == 8) {
      EXPECT_LT(m.compressed_size, m.uncompressed_size);
    } else {
      EXPECT_EQ(m.compressed_size, m.uncompressed_size);
    }
    EXPECT_TRUE(m.method == 0 || m.method == 8);
  }
  EXPECT_EQ(MemberNamed(raw, "t/noise.bin").method, 0);
  EXPECT_EQ(MemberNamed(raw, "t/large/noise.bin").method, 0);
  EXPECT_EQ(MemberNamed(raw, "t/text.txt").method, 8);
  EXPECT_EQ(MemberNamed(raw, "t/large/text.txt").method, 8);
  EXPECT_EQ(MemberNamed(raw, "t/empty.txt").uncompressed_size, 0u);
  // A folder is stored with no data and carries the MS-DOS directory bit 0x10 in its external
  // attributes.
  EXPECT_EQ(MemberNamed(raw, "t/empty folder/").method, 0);
  EXPECT_EQ(MemberNamed(raw, "t/empty folder/").external_attributes & 0x10, 0x10u);
}

TEST_F(ZipWrite, DatesAreTheFilesModificationTimes) {
  Make("t", {{"old.txt", "1"}, {"new.txt", "2"}});
  // Both times have even seconds, since the DOS field keeps two-second steps; 2024-02-29 checks a
  // leap day.
  host::SetFileTimes(Path("t/old.txt"), 0, LocalTime(1999, 12, 31, 23, 59, 58));
  host::SetFileTimes(Path("t/new.txt"), 0, LocalTime(2024, 2, 29, 7, 8, 10));
  ASSERT_EQ(Add("a.zip", {"t/old.txt", "t/new.txt"}).status, zip::WriteStatus::kWritten);
  archives::EntryList entries;
  // The entries are checked in the order the two paths were given.
  zip::ListZipArchive("a.zip", entries, testing_support::Boxes());
  ASSERT_EQ(entries.size(), 2u);
  const archives::EntryTime want[] = {{1999, 12, 31, 23, 59, 58}, {2024, 2, 29, 7, 8, 10}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(entries[i].time.year, want[i].year);
    EXPECT_EQ(entries[i].time.month, want[i].month);
    EXPECT_EQ(entries[i].time.day, want[i].day);
    EXPECT_EQ(entries[i].time.hour, want[i].hour);
    EXPECT_EQ(entries[i].time.minute, want[i].minute);
    EXPECT_EQ(entries[i].time.second, want[i].second);
  }
  // The extended timestamp holds the UTC time itself.
  const RawMember m = MemberNamed(Raw("a.zip"), "t/new.txt");
  const std::string& ut = m.local_extra;
  // Finds the extended timestamp field by its id, length and flags bytes; the four bytes after
  // them hold the time.
  const auto at = ut.find(std::string("\x55\x54\x05\x00\x01", 5));
  ASSERT_NE(at, std::string::npos);
  std::int64_t stamp = 0;
  // i runs from 3 down to 0, so the last byte ends up most significant: a little-endian read.
  for (int i = 3; i >= 0; --i) stamp = stamp * 256 + static_cast<unsigned char>(ut[at + 5 + i]);
  EXPECT_EQ(stamp, LocalTime(2024, 2, 29, 7, 8, 10));
}

#ifndef _WIN32
TEST_F(ZipWrite, UnixModesAndLinksAsTheUnixToolsStoreThem) {
  Make("t", {{"plain.txt", "p"},
             {"sub/", ""},
             {"link", "plain.txt", true},
             {"dangling", "nowhere/at/all", true}});
  // Unix attributes lie in the high 16 bits of the external attributes: 0100640 is a regular file
  // with mode 0640, and the type bits under 0170000 tell a folder 0040000 from a link 0120000.
  files::SetMode(Path("t/plain.txt"), 0640);
  ASSERT_EQ(Add("a.zip", {"t"}).status, zip::WriteStatus::kWritten);
  const RawArchive raw = Raw("a.zip");
  EXPECT_EQ(MemberNamed(raw, "t/plain.txt").external_attributes >> 16, 0100640u);
  EXPECT_EQ((MemberNamed(raw, "t/sub/").external_attributes >> 16) & 0170000, 0040000u);
  // Version made by's high byte 3 marks the attributes as Unix ones.
  EXPECT_EQ(MemberNamed(raw, "t/sub/").made_by >> 8, 3);
  for (const char* name : {"t/link", "t/dangling"}) {
    const RawMember& link = MemberNamed(raw, name);
    EXPECT_EQ((link.external_attributes >> 16) & 0170000, 0120000u);
    // Links are stored, with the target path itself as their data, whether or not the target
    // exists.
    EXPECT_EQ(link.method, 0);
  }
  EXPECT_EQ(MemberNamed(raw, "t/link").data, "plain.txt");
  EXPECT_EQ(MemberNamed(raw, "t/dangling").data, "nowhere/at/all");
}

TEST_F(ZipWrite, ReadOnlyFileCarriesTheDosAttributeToo) {
  Make("t", {{"ro.txt", "r"}});
  // 0444 takes away write permission, which must also show as the MS-DOS read-only bit 0x01.
  files::SetMode(Path("t/ro.txt"), 0444);
  ASSERT_EQ(Add("a.zip", {"t/ro.txt"}).status, zip::WriteStatus::kWritten);
  EXPECT_EQ(MemberNamed(Raw("a.zip"), "t/ro.txt").external_attributes & 0x01, 0x01u);
}
#endif

TEST_F(ZipWrite, StoredNamesAreRelativeWithSlashes) {
  struct Case {
    const char* path;
    const char* name;
  };
  // Drive letters and leading slashes go, "." and ".." parts are dropped rather than resolved, so
  // b/../c keeps b, repeated and trailing slashes collapse, and a path of nothing but these gives
  // an empty name.
  const Case cases[] = {
      {"C:/data/report.txt", "data/report.txt"},
      {"/abs/x.txt", "abs/x.txt"},
      {"../up/x.txt", "up/x.txt"},
      {"a/./b/../c.txt", "a/b/c.txt"},
      {"a//b///", "a/b"},
      {".", ""},
      {"///", ""},
      {"..", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(zip::StoredNameOf(c.path), c.name) << c.path;
}

TEST_F(ZipWrite, AFolderThatNamesNothingStoresWhatItHoldsAtTheTop) {
  Make("t", {{"x.txt", "x"}, {"in/y.txt", "y"}});
  // After changing into t the archive path is given through Path; "." stores no prefix, so the
  // folder's contents sit at the top with in/ as its own entry.
  ASSERT_TRUE(files::ChangeDirectory(Path("t")));
  ASSERT_EQ(Add(Path("a.zip"), {"."}).status, zip::WriteStatus::kWritten);
  EXPECT_EQ(ReadBack(Path("a.zip")),
            (std::map<std::string, std::string>{{"x.txt", "x"}, {"in/", ""}, {"in/y.txt", "y"}}));
}

TEST_F(ZipWrite, WithoutFoldersFilesKeepTheirOwnNamesAndAFolderOnlyItsFiles) {
  Make("d", {{"x.txt", "x"}, {"y.txt", "y"}, {"sub/z.txt", "z"}});
  zip::WriteOptions flat;
  // With keep_directories off a folder gives only the files directly in it under their bare names,
  // so sub/z.txt is left out; a file given by its path keeps only its last part.
  flat.keep_directories = false;
  ASSERT_EQ(Add("a.zip", {"d"}, flat).status, zip::WriteStatus::kWritten);
  std::vector<std::string> names = ListedNames("a.zip");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"x.txt", "y.txt"}));
  ASSERT_EQ(Add("b.zip", {"d/sub/z.txt"}, flat).status, zip::WriteStatus::kWritten);
  EXPECT_EQ(ListedNames("b.zip"), std::vector<std::string>{"z.txt"});
}

TEST_F(ZipWrite, AMemberOfTheSameNameIsReplaced) {
  Make("t", {{"a.txt", "first"}, {"b.txt", TextBytes(5000, 7)}});
  ASSERT_EQ(Add("a.zip", {"t"}).status, zip::WriteStatus::kWritten);
  const RawMember b_before = MemberNamed(Raw("a.zip"), "t/b.txt");
  // Longer content than before, so the new member cannot take the old one's bytes.
  WriteFile(Path("t/a.txt"), "second, longer");
  const zip::WriteOutcome outcome = Add("a.zip", {"t/a.txt"});
  EXPECT_EQ(outcome.status, zip::WriteStatus::kWritten);
  EXPECT_EQ(outcome.added, 1u);
  EXPECT_EQ(outcome.removed, 1u);
  // The old t/a.txt is gone and its new version comes last, after the members kept.
  EXPECT_EQ(ListedNames("a.zip"), (std::vector<std::string>{"t/", "t/b.txt", "t/a.txt"}));
  EXPECT_EQ(ReadBack("a.zip")["t/a.txt"], "second, longer");
  const RawMember b_after = MemberNamed(Raw("a.zip"), "t/b.txt");
  // b.txt comes through byte for byte: data, both extras and CRC-32 unchanged.
  EXPECT_EQ(b_after.data, b_before.data);
  EXPECT_EQ(b_after.local_extra, b_before.local_extra);
  EXPECT_EQ(b_after.central_extra, b_before.central_extra);
  EXPECT_EQ(b_after.crc, b_before.crc);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ZipWrite, DeleteRemovesTheFirstOfEachNameAndTellsWhichAreMissing) {
  // Two members of one name, as appending tools leave them.
  const std::string archive = "d.zip";
  // BuildZip writes members in list order, so the first dup.txt holds "one" and the last holds
  // "two".
  WriteFile(archive,
            zip_testing::BuildZip({{"dup.txt", "one"}, {"keep.txt", "kept"}, {"dup.txt", "two"}}));
  // Only the first member of a name goes; names that match nothing land in not_found and do not
  // stop the write.
  const zip::WriteOutcome outcome = Remove(archive, {"dup.txt", "missing.txt"});
  EXPECT_EQ(outcome.status, zip::WriteStatus::kWritten);
  EXPECT_EQ(outcome.removed, 1u);
  EXPECT_EQ(outcome.not_found, std::vector<std::string>{"missing.txt"});
  EXPECT_EQ(ListedNames(archive), (std::vector<std::string>{"keep.txt", "dup.txt"}));
  EXPECT_EQ(ReadBack(archive)["dup.txt"], "two");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ZipWrite, NothingToChangeWritesNothing) {
  Make("t", {{"a.txt", "a"}});
  ASSERT_EQ(Add("a.zip", {"t/a.txt"}).status, zip::WriteStatus::kWritten);
  const std::string before = ReadFile("a.zip");
  const zip::WriteOutcome outcome = Remove("a.zip", {"not there"});
  // With nothing removed or added the status is kUnchanged and the file keeps its bytes.
  EXPECT_EQ(outcome.status, zip::WriteStatus::kUnchanged);
  EXPECT_EQ(outcome.not_found, std::vector<std::string>{"not there"});
  EXPECT_EQ(ReadFile("a.zip"), before);

  // A path that cannot be read makes no archive; the user is told why.
  EXPECT_EQ(Add("new.zip", {"no such file"}).status, zip::WriteStatus::kUnchanged);
  // An unreadable path leaves no archive and no scratch file behind: the folder lists only what
  // was there before.
  EXPECT_FALSE(files::Exists("new.zip"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         kBox + "no such file\nThis file cannot be read: it is not added."});
  EXPECT_EQ(testing_support::ListTree(dir_.path()),
            (std::vector<std::string>{"a.zip", "t/", "t/a.txt"}));
}

TEST_F(ZipWrite, TheArchiveItselfIsNeverAddedToItself) {
  Make("t", {{"a.txt", "a"}});
  ASSERT_EQ(Add("t/self.zip", {"t/a.txt"}).status, zip::WriteStatus::kWritten);
  // The archive lies inside t, yet adding t lists only the folder and a.txt, not self.zip.
  ASSERT_EQ(Add("t/self.zip", {"t"}).status, zip::WriteStatus::kWritten);
  EXPECT_EQ(ListedNames("t/self.zip"), (std::vector<std::string>{"t/", "t/a.txt"}));
  EXPECT_EQ(testing_support::ListTree(Path("t")), (std::vector<std::string>{"a.txt", "self.zip"}));
}

TEST_F(ZipWrite, EmptyArchiveIsAnEndRecordAlone) {
  ASSERT_TRUE(zip::CreateZipArchive("e.zip", testing_support::Boxes()));
  // An empty archive is the 22-byte end record alone: its signature and 18 zero bytes for counts,
  // size, offset and comment length.
  EXPECT_EQ(ReadFile("e.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  EXPECT_TRUE(ListedNames("e.zip").empty());
  // CreateZipArchive fails on a path that already exists.
  EXPECT_FALSE(zip::CreateZipArchive("e.zip", testing_support::Boxes()));  // exists already
  Make("t", {{"a.txt", "a"}});
  ASSERT_EQ(Add("e.zip", {"t/a.txt"}).status, zip::WriteStatus::kWritten);
  EXPECT_EQ(ListedNames("e.zip"), std::vector<std::string>{"t/a.txt"});
  // Deleting the last member leaves an empty archive again.
  ASSERT_EQ(Remove("e.zip", {"t/a.txt"}).status, zip::WriteStatus::kWritten);
  EXPECT_EQ(ReadFile("e.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST_F(ZipWrite, UntouchedMembersAreCopiedAsTheyStand) {
  // Extra fields, comments, an enciphered member, a member with a data descriptor (signed
  // and not) and the archive comment: none of it is read or rebuilt.
  const std::string payload = "payload";
  const std::string descriptor = "PK\x07\x08";
  const std::string crc_and_sizes = [&] {
    std::string f;
    const std::string with = zip_testing::BuildZip({{"x", payload}});
    // Bytes 14 to 25 of a local header BuildZip writes for the same payload: the CRC-32 and both
    // sizes a descriptor repeats.
    f = with.substr(14, 12);  // CRC-32 and both sizes of the local header
    return f;
  }();
  // Data is the payload, a descriptor signature and those 12 bytes; compressed_size covers only
  // the payload, so the descriptor lies outside the member's data and must still come along.
  zip_testing::CraftedMember with_descriptor{"described.txt", payload + descriptor + crc_and_sizes};
  with_descriptor.flags = kDescriptorFlag;
  with_descriptor.original = payload;
  with_descriptor.compressed_size = static_cast<std::uint32_t>(payload.size());
  // The same member with the descriptor's signature left out.
  zip_testing::CraftedMember bare_descriptor{"bare.txt", payload + crc_and_sizes};
  bare_descriptor.flags = kDescriptorFlag;
  bare_descriptor.original = payload;
  bare_descriptor.compressed_size = static_cast<std::uint32_t>(payload.size());
  zip_testing::CraftedMember extras{"extras.txt", "stored with fields"};
  // Different local and central extras let the test see that each one comes from its own header.
  extras.extra = std::string("\x99\x99\x03\x00lcl", 7);
  extras.central_extra = std::string(
      "\x98\x98\x02\x00"
      "ce",
      6);
  zip_testing::CraftedMember enciphered{"secret.txt", RandomBytes(40, 9)};
  // Flag bit 0 marks the member enciphered; its bytes are random, and they can only be compared,
  // never read as text.
  enciphered.flags = 0x0001;
  enciphered.original = std::string(28, 's');
  const std::string archive = "c.zip";
  WriteFile(archive,
            zip_testing::BuildZip(
                {with_descriptor, bare_descriptor, extras, enciphered, {"gone.txt", "bye"}}));
  const RawArchive before = Raw(archive);

  Make("t", {{"new.txt", "new"}});
  // One removal, then one addition; after both, every member kept must match its earlier fields.
  ASSERT_EQ(Remove(archive, {"gone.txt"}).status, zip::WriteStatus::kWritten);
  ASSERT_EQ(Add(archive, {"t/new.txt"}).status, zip::WriteStatus::kWritten);
  const RawArchive after = Raw(archive);
  // The archive comment BuildZip wrote survives both writes.
  EXPECT_EQ(after.comment, "comment");
  ASSERT_EQ(after.members.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) {
    const RawMember& b = before.members[i];
    const RawMember& a = after.members[i];
    SCOPED_TRACE(b.name);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.method, b.method);
    EXPECT_EQ(a.crc, b.crc);
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.local_extra, b.local_extra);
    EXPECT_EQ(a.central_extra, b.central_extra);
    EXPECT_EQ(a.comment, b.comment);
  }
  // The descriptors came along: each member ends where the next begins.
  const std::string bytes = ReadFile(archive);
  // The first member's data starts after 30 fixed bytes and its 13-byte name; the 16 bytes after
  // the 7-byte payload must be the signed descriptor.
  EXPECT_EQ(bytes.substr(after.members[0].local_offset + 30 + 13 + payload.size(), 16),
            descriptor + crc_and_sizes);
  // 30 + 13 + 7 + 16 = 66 bytes after the first header, the second begins.
  EXPECT_EQ(after.members[1].local_offset,
            after.members[0].local_offset + 30 + 13 + payload.size() + 16);
  // bare.txt's 30-byte header, 8-byte name, 7-byte payload and 12-byte descriptor add up to 57.
  EXPECT_EQ(after.members[2].local_offset, after.members[1].local_offset + 30 + 8 + 7 + 12);
  EXPECT_EQ(ListedNames(archive),
            (std::vector<std::string>{"described.txt", "bare.txt", "extras.txt", "secret.txt",
                                      "t/new.txt"}));
}

TEST_F(ZipWrite, ArchivesThisWriterDoesNotChangeAreLeftAlone) {
  // Bytes put in front of an archive, standing where a self-extractor's program would be.
  const std::string kStub = "MZ the stub of a self-extractor";
  std::string overlapping = zip_testing::BuildZip({{"a.txt", "alpha"}, {"b.txt", "beta"}});
  // The second entry points at the first member's header: members that overlap.
  const std::size_t second_offset = overlapping.rfind(std::string("b.txt") + "c/m") - 4;
  overlapping.replace(second_offset, 4, std::string(4, '\0'));
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
  };
  // Any stub in front, with or without an archive behind it, is refused as a self-extractor; a
  // directory that cannot be walked, overlapping members and plain text are refused as having no
  // sound central directory.
  const Case cases[] = {
      {"sfx.exe",
       ReadFile(testing_support::FixturePath("zip/libarchive_test_read_format_zip_sfx.exe")),
       "This archive is a self-extractor: brivana does not change it."},
      // A stub whose archive's offsets count from the file's start, and one whose count
      // from the archive's.
      {"stub.zip",
       kStub +
           zip_testing::BuildZip({{"a.txt", "a"}}, true, static_cast<std::uint32_t>(kStub.size())),
       "This archive is a self-extractor: brivana does not change it."},
      {"moved.zip", kStub + zip_testing::BuildZip({{"a.txt", "a"}}),
       "This archive is a self-extractor: brivana does not change it."},
      // A self-extractor of another kind: no ZIP directory at all.
      {"other.exe", kStub + " and no ZIP archive behind it",
       "This archive is a self-extractor: brivana does not change it."},
      {"walk.zip", zip_testing::BuildZip({{"a.txt", "a"}}, false),
       "This ZIP archive has no sound central directory: brivana does not change it."},
      {"overlap.zip", overlapping,
       "This ZIP archive has no sound central directory: brivana does not change it."},
      {"text.zip", "not an archive at all",
       "This ZIP archive has no sound central directory: brivana does not change it."},
  };
  Make("t", {{"new.txt", "n"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset before each case so the two boxes checked below belong to this case alone.
    scripted::Reset();
    WriteFile(c.name, c.bytes);
    const std::vector<std::string> before = testing_support::ListTree(dir_.path());
    // Adding and removing are both refused, and each refusal shows its own box.
    EXPECT_EQ(Add(c.name, {"t/new.txt"}).status, zip::WriteStatus::kRefused);
    EXPECT_EQ(Remove(c.name, {"a.txt"}).status, zip::WriteStatus::kRefused);
    EXPECT_EQ(ReadFile(c.name), c.bytes);
    // A refused archive keeps its bytes and no other file appears beside it.
    EXPECT_EQ(testing_support::ListTree(dir_.path()), before);
    const std::string box = kBox + c.text + "\n" + c.name;
    EXPECT_EQ(Boxes(), (std::vector<std::string>{box, box}));
  }
}

TEST_F(ZipWrite, NewArchiveTakesTheUsualPermissionsAndAnOldOneKeepsItsOwn) {
  Make("t", {{"a.txt", "a"}});
  ASSERT_EQ(Add("a.zip", {"t/a.txt"}).status, zip::WriteStatus::kWritten);
  files::FileStatus status;
  ASSERT_TRUE(files::Stat("a.zip", status));
#ifndef _WIN32
  // A new archive gets 0666 less the creation mask; after rewriting, the 0640 set on the old
  // archive stays.
  EXPECT_EQ(status.mode & 0777, 0666 & ~files::CreationMask());
  files::SetMode("a.zip", 0640);
  ASSERT_EQ(Remove("a.zip", {"t/a.txt"}).status, zip::WriteStatus::kWritten);
  ASSERT_TRUE(files::Stat("a.zip", status));
  EXPECT_EQ(status.mode & 0777, 0640u);
#endif
}

}  // namespace

// What the central directory gives: the names as UTF-8 text, the sizes of members streamed
// with data descriptors, and a refusal of directories that lie (the walk from the first
// byte then decides, with its messages). The walk itself passes over data descriptors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/zip/zip_reader.h"
#include "engine/crc32.h"
#include "folder_tree.h"
#include "scripted_host.h"
#include "test_files.h"
#include "zip_test_helpers.h"

namespace {

using testing_support::PutLittleEndian16;
using testing_support::PutLittleEndian32;
using testing_support::ReadFile;
using zip_testing::BuildZip;
using zip_testing::CraftedMember;
using zip_testing::ZipTest;

// Listing lines hold the member name from this column onward, so substr(kNameColumn) compares the
// name alone.
constexpr std::size_t kNameColumn = 57;
// Every recorded error box begins with this caption and its bar, and the message text follows.
constexpr char kCaption[] = "Brivana_ZIP error|";

// Overwrites the four bytes at `at` with `value` in little-endian order, keeping the length, so
// one fixed header field changes in place.
void Put32At(std::string& bytes, std::size_t at, std::uint32_t value) {
  std::string field;
  PutLittleEndian32(field, value);
  bytes.replace(at, 4, field);
}

// The Unicode-path extra field, for a stored name whose CRC-32 is `crc`.
std::string UnicodePathField(std::uint32_t crc, const std::string& name) {
  std::string field;
  PutLittleEndian16(field, 0x7075);
  // The data size counts one version byte, four CRC bytes and the name: for the 16-byte UTF-8 name
  // テキスト.txt it is 21.
  PutLittleEndian16(field, static_cast<std::uint32_t>(5 + name.size()));
  field += '\x01';
  PutLittleEndian32(field, crc);
  return field + name;
}

class ZipCentralTest : public ZipTest {};

// Each case archives one member alone. It then checks the name in the listing, the single file
// that extraction makes, and that file's bytes.
TEST_F(ZipCentralTest, NamesBecomeUtf8) {
  const std::string cp437 = "\x80\x81\xe1.txt";
  // The Unicode-path field carries this CRC of the stored name bytes, and the cases expect its
  // name to be used only when the two agree.
  const std::uint32_t cp437_crc = engine::Crc32(0, cp437.data(), cp437.size());
  struct Case {
    const char* label;
    CraftedMember member;
    std::string listed;
  };
  CraftedMember flagged{"отчёт.txt", "1"};
  // Bit 11 of the general-purpose flags declares the stored name to be UTF-8 already.
  flagged.flags = 0x0800;
  CraftedMember unicode{cp437, "2"};
  unicode.central_extra = UnicodePathField(cp437_crc, "テキスト.txt");
  CraftedMember stale{cp437, "3"};
  // Flipping the CRC's lowest bit makes the field describe some other name, so the expected
  // listing falls back to the stored bytes read as code page 437.
  stale.central_extra = UnicodePathField(cp437_crc ^ 1, "テキスト.txt");
  const Case cases[] = {
      {"ASCII", {"plain.txt", "0"}, "plain.txt"},
      {"flag bit 11", flagged, "отчёт.txt"},
      {"Unicode path of this name", unicode, "テキスト.txt"},
      {"Unicode path of another name", stale, "Çüß.txt"},
      {"code page 437", {cp437, "4"}, "Çüß.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = WriteArchive("names.zip", BuildZip({c.member}));
    const std::vector<std::string> lines = List(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(kNameColumn), c.listed);
    // A new empty target for each case lets ListTree expect exactly the one extracted name.
    testing_support::TempDir target;
    options_.destination = target.path();
    EXPECT_FALSE(zip::ExtractZipArchive(path, options_, testing_support::Boxes()).Failed());
    EXPECT_EQ(testing_support::ListTree(target.path()), std::vector<std::string>{c.listed});
    EXPECT_EQ(ReadFile(target.File(c.listed)), c.member.data);
  }
  EXPECT_TRUE(Boxes().empty());
}

// A member streamed with a data descriptor: its local header holds no CRC and no sizes.
class StreamedArchive {
 public:
  // Flag bit 3 marks the member as streamed. The loop then zeroes the four-byte fields at offsets
  // 14, 18 and 22, which are the first local header's CRC-32 and both sizes, so only the central
  // directory still knows them.
  StreamedArchive() {
    CraftedMember member{"streamed.txt", "streamed data\n"};
    member.flags = 0x0008;
    bytes_ = BuildZip({member});
    for (std::size_t at = 14; at < 26; at += 4) Put32At(bytes_, at, 0);
    // These are the offsets of the first central header and of the end record, to which the damage
    // cases add their field offsets.
    central_ = bytes_.find("PK\x01\x02");
    end_ = bytes_.find("PK\x05\x06");
  }
  const std::string& bytes() const { return bytes_; }
  std::size_t central() const { return central_; }
  std::size_t end() const { return end_; }

 private:
  std::string bytes_;
  std::size_t central_ = 0;
  std::size_t end_ = 0;
};

// Each case corrupts one field of the sound streamed archive. Listing and extraction must then
// both fail with the same single Invalid Zipfile Header box naming the path.
TEST_F(ZipCentralTest, DirectoriesThatLieAreNotFollowed) {
  const StreamedArchive streamed;
  struct Case {
    const char* label;
    std::function<void(std::string&)> damage;
  };
  const std::size_t central = streamed.central();
  const std::size_t end = streamed.end();
  // In the central header, +20 is the compressed size and +42 the local header offset. In the end
  // record, +8 holds the two 16-bit entry counts, +12 the directory size and +16 its offset. For
  // example, 0x7FFF7FFF at end + 8 sets both counts to 0x7FFF, and 0xFFFFFFFF is the ZIP64 marker
  // value.
  const Case cases[] = {
      {"local header offset past the end",
       [&](std::string& b) { Put32At(b, central + 42, 0x7FFFFFF0); }},
      {"local header offset inside the directory",
       [&](std::string& b) { Put32At(b, central + 42, static_cast<std::uint32_t>(central)); }},
      {"compressed size running into the directory",
       [&](std::string& b) { Put32At(b, central + 20, 0xFFFFFFF0); }},
      {"ZIP64 marker without its extra field",
       [&](std::string& b) { Put32At(b, central + 20, 0xFFFFFFFF); }},
      {"more entries than the directory holds",
       [&](std::string& b) { Put32At(b, end + 8, 0x7FFF7FFF); }},
      {"directory larger than the file", [&](std::string& b) { Put32At(b, end + 12, 0x7FFFFFF0); }},
      {"directory offset past its place",
       [&](std::string& b) { Put32At(b, end + 16, 0x7FFFFFF0); }},
      {"ZIP64 end record missing", [&](std::string& b) { Put32At(b, end + 12, 0xFFFFFFFF); }},
  };
  // Untouched, the directory gives the member.
  int result = -1;
  // The untouched archive is listed and extracted first, so the failures below come from the
  // damage alone.
  const std::string sound = WriteArchive("sound.zip", streamed.bytes());
  ASSERT_EQ(List(sound, &result).size(), 1u);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ExtractAll(sound), 0);
  EXPECT_EQ(ReadFile(OutPath("streamed.txt")), "streamed data\n");
  EXPECT_TRUE(Boxes().empty());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    scripted::Reset();
    std::string bytes = streamed.bytes();
    c.damage(bytes);
    const std::string path = WriteArchive("lies.zip", bytes);
    List(path, &result);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(listing_.valid);
    const std::vector<std::string> invalid = {std::string(kCaption) + " Invalid Zipfile Header \n" +
                                              path};
    EXPECT_EQ(Boxes(), invalid);
    testing_support::TempDir target;
    options_.destination = target.path();
    // Reset again so that the extraction's boxes are compared on their own; they must repeat the
    // listing's single box.
    scripted::Reset();
    EXPECT_TRUE(zip::ExtractZipArchive(path, options_, testing_support::Boxes()).Failed());
    EXPECT_EQ(Boxes(), invalid);
  }
}

// The ZIP64 end record and its locator between the directory and an end record whose own
// fields need no marker (Info-ZIP writes them so for a member past 4 GiB).
std::string WithZip64EndRecords(const std::string& archive) {
  // Inserts a ZIP64 end record and its locator just before the end record, which leaves the
  // directory's offsets unchanged. The size field is 44 because that many bytes follow the first
  // 12: the 4-byte version pair, two 4-byte disk numbers, and four 8-byte fields (both entry
  // counts, the directory size and its offset).
  const std::size_t central = archive.find("PK\x01\x02");
  const std::size_t end = archive.find("PK\x05\x06");
  std::string record = "PK\x06\x06";
  PutLittleEndian32(record, 44);  // the size of the rest, in 64 bits
  PutLittleEndian32(record, 0);
  PutLittleEndian32(record, 0x2D1E);  // made by, needed
  PutLittleEndian32(record, 0);       // disks
  PutLittleEndian32(record, 0);
  for (int count = 0; count < 2; ++count) {
    PutLittleEndian32(record, 1);
    PutLittleEndian32(record, 0);
  }
  PutLittleEndian32(record, static_cast<std::uint32_t>(end - central));
  PutLittleEndian32(record, 0);
  PutLittleEndian32(record, static_cast<std::uint32_t>(central));
  PutLittleEndian32(record, 0);
  std::string locator = "PK\x06\x07";
  PutLittleEndian32(locator, 0);
  // The locator points at `end`, where the new record now starts, and gives one disk in all.
  PutLittleEndian32(locator, static_cast<std::uint32_t>(end));
  PutLittleEndian32(locator, 0);
  PutLittleEndian32(locator, 1);
  return archive.substr(0, end) + record + locator + archive.substr(end);
}

TEST_F(ZipCentralTest, Zip64EndRecordsInFrontOfAPlainEndRecord) {
  // The directory gives the streamed member...
  const std::string streamed = WithZip64EndRecords(StreamedArchive().bytes());
  int result = -1;
  std::vector<std::string> lines = List(WriteArchive("streamed.zip", streamed), &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(lines.size(), 1u);
  // The local header holds no sizes, so both size columns, 14 for the streamed text, come from the
  // central directory found past the ZIP64 records.
  EXPECT_EQ(lines[0].substr(0, 16), "      14      14");
  // ...and the walk passes over the records to the end record.
  std::string walked = WithZip64EndRecords(BuildZip({{"walked.txt", "walked"}}));
  // A local header offset far past the file makes the directory lie, so the listing relies on the
  // walk, which must step over both inserted records to reach the end record.
  Put32At(walked, walked.find("PK\x01\x02") + 42, 0x7FFFFFF0);
  lines = List(WriteArchive("walked.zip", walked), &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(kNameColumn), "walked.txt");
  EXPECT_TRUE(Boxes().empty());
}

// Without a central directory the walk passes over each descriptor that follows a member
// whose local header gave its sizes too.
TEST_F(ZipCentralTest, WalkPassesOverDataDescriptors) {
  CraftedMember first{"first.txt", "first"};
  first.flags = 0x0008;
  const std::uint32_t crc = engine::Crc32(0, "first", 5);
  // These are three descriptor forms for the five-byte member: 16 bytes with the signature, the
  // same 12 bytes without it, and a ZIP64 form whose sizes take eight bytes each.
  std::string with_signature = "PK\x07\x08";
  PutLittleEndian32(with_signature, crc);
  PutLittleEndian32(with_signature, 5);
  PutLittleEndian32(with_signature, 5);
  const std::string without_signature = with_signature.substr(4);
  CraftedMember wide = first;
  std::string sizes;
  PutLittleEndian32(sizes, 5);
  PutLittleEndian32(sizes, 0);
  // Extra field 0x0001 with 16 data bytes holds the two 64-bit sizes, each 5.
  wide.extra = std::string("\x01\x00\x10\x00", 4) + sizes + sizes;
  std::string wide_descriptor = "PK\x07\x08";
  PutLittleEndian32(wide_descriptor, crc);
  wide_descriptor += sizes + sizes;
  struct Case {
    const char* label;
    CraftedMember member;
    std::string descriptor;
  };
  const Case cases[] = {
      {"with its signature", first, with_signature},
      {"without a signature", first, without_signature},
      {"64-bit", wide, wide_descriptor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    scripted::Reset();
    // The archive is built without a central directory, so the listing has to walk from the first
    // byte.
    std::string bytes = BuildZip({c.member}, false);
    if (c.member.extra.size() > 0) {
      // In the 64-bit case both local sizes become 0xFFFFFFFF, which sends the reader to the extra
      // field for the sizes.
      Put32At(bytes, 18, 0xFFFFFFFF);
      Put32At(bytes, 22, 0xFFFFFFFF);
    }
    // The descriptor follows the first member's data, and then come the bytes of a second archive
    // holding second.txt.
    bytes += c.descriptor + BuildZip({{"second.txt", "second"}});
    const std::string path = WriteArchive("walked.zip", bytes);
    int result = -1;
    const std::vector<std::string> lines = List(path, &result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 16), "       5       5");
    EXPECT_EQ(lines[1].substr(kNameColumn), "second.txt");
    EXPECT_EQ(ExtractAll(path), 0);
    EXPECT_EQ(ReadFile(OutPath("first.txt")), "first");
    EXPECT_EQ(ReadFile(OutPath("second.txt")), "second");
    EXPECT_TRUE(Boxes().empty());
  }
}

}  // namespace

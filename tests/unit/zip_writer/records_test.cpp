// The records the writer builds, field by field: the MS-DOS date and time, a new member's
// local header and central entry, a copied entry moved to its new place, and the end
// records, with ZIP64 fields exactly where a value does not fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "archives/zip/zip_records.h"
#include "test_files.h"

namespace {

using testing_support::LocalTime;
using testing_support::PutLittleEndian16;
using testing_support::PutLittleEndian32;

// One more than the largest value a 32-bit size or offset field can hold, so any value at or past
// it needs a ZIP64 field, while 0xFFFFFFFF itself is the marker that sends a reader to that field.
constexpr std::uint64_t k4GiB = 0x100000000ull;

// Reads a little-endian 16-bit value at byte offset at; std::string::at throws std::out_of_range
// instead of reading past a record that came out too short.
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                    (static_cast<unsigned char>(b.at(at + 1)) << 8));
}
std::uint32_t U32(const std::string& b, std::size_t at) {
  // Built from two 16-bit reads, low half first, so 32-bit reads share U16's bounds check.
  return U16(b, at) | (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}
std::uint64_t U64(const std::string& b, std::size_t at) {
  // Low 32 bits come from at and high 32 bits from four bytes on, the order a ZIP64 value is
  // stored in.
  return U32(b, at) | (static_cast<std::uint64_t>(U32(b, at + 4)) << 32);
}

// Eight little-endian bytes, low word first, the form each value in a ZIP64 extra field takes.
std::string Le64(std::uint64_t value) {
  std::string out;
  PutLittleEndian32(out, static_cast<std::uint32_t>(value));
  PutLittleEndian32(out, static_cast<std::uint32_t>(value >> 32));
  return out;
}

// One extra field as the records carry it: 2-byte id, 2-byte data length, then the data, so its
// size is 4 plus the data's size.
std::string Field(std::uint16_t id, const std::string& data) {
  std::string out;
  PutLittleEndian16(out, id);
  PutLittleEndian16(out, static_cast<std::uint32_t>(data.size()));
  return out + data;
}

// A central directory entry as another program wrote it, with the fields a move touches.
std::string Entry(std::uint32_t compressed, std::uint32_t uncompressed, std::uint32_t offset,
                  const std::string& extra, std::uint16_t disk = 0,
                  std::uint16_t version_needed = 20) {
  // Name and comment are fixed, so cases differ only in sizes, offset, extra fields, disk and
  // version needed, each at its fixed place in the 46-byte header.
  const std::string name = "dir/name.txt";
  const std::string comment = "a comment";
  std::string out;
  // Fields follow the central directory header's order: signature, two versions, flags, method,
  // time and date, CRC-32, both sizes, three lengths, disk, attributes and the local header
  // offset.
  PutLittleEndian32(out, 0x02014B50);
  PutLittleEndian16(out, 0x031E);  // made by Unix, 3.0
  PutLittleEndian16(out, version_needed);
  PutLittleEndian16(out, 0);           // flags
  PutLittleEndian16(out, 8);           // method
  PutLittleEndian32(out, 0x12345678);  // time and date
  PutLittleEndian32(out, 0xCAFEF00D);  // CRC-32
  PutLittleEndian32(out, compressed);
  PutLittleEndian32(out, uncompressed);
  PutLittleEndian16(out, static_cast<std::uint32_t>(name.size()));
  PutLittleEndian16(out, static_cast<std::uint32_t>(extra.size()));
  PutLittleEndian16(out, static_cast<std::uint32_t>(comment.size()));
  PutLittleEndian16(out, disk);
  PutLittleEndian16(out, 1);  // internal attributes
  PutLittleEndian32(out, 0x81A40000);
  // The offset of the member's local header, the one value MovedCentralEntry is asked to change.
  PutLittleEndian32(out, offset);
  // Name, extra fields and comment follow in that order, so the comment lies after the extra and
  // any change in the extra's length moves it.
  return out + name + extra + comment;
}

// Each row gives seconds and the date and time the DOS fields must decode to; moments outside the
// format's years come out clamped to its first or last representable moment.
TEST(ZipRecords, DosDateAndTimeFromLocalTime) {
  struct Case {
    std::int64_t seconds;
    int year, month, day, hour, minute, second;  // what the fields hold
  };
  const Case cases[] = {
      {LocalTime(2003, 7, 14, 10, 30, 20), 2003, 7, 14, 10, 30, 20},
      {LocalTime(2003, 7, 14, 10, 30, 21), 2003, 7, 14, 10, 30, 20},  // odd seconds round down
      {LocalTime(1980, 1, 1, 0, 0, 0), 1980, 1, 1, 0, 0, 0},
      {LocalTime(1979, 12, 31, 23, 59, 59), 1980, 1, 1, 0, 0, 0},  // before: the first
      {-1, 1980, 1, 1, 0, 0, 0},
      {LocalTime(2107, 12, 31, 23, 59, 58), 2107, 12, 31, 23, 59, 58},
      {std::int64_t{5000000000}, 2107, 12, 31, 23, 59, 58},  // 2128, after: the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    if (c.seconds == -1 && c.year == 2107) continue;  // the platform's calendar stops before
    const zip::DosDateTime fields = zip::DosDateTimeOf(c.seconds);
    // The date packs years since 1980 in bits 9 to 15, month in bits 5 to 8 and day in bits 0 to
    // 4; 2003 is stored as 23 and read back as 1980 + 23.
    EXPECT_EQ(1980 + (fields.date >> 9), c.year);
    EXPECT_EQ((fields.date >> 5) & 0x0F, c.month);
    EXPECT_EQ(fields.date & 0x1F, c.day);
    // The time packs the hour in bits 11 to 15, the minute in bits 5 to 10 and half the seconds in
    // bits 0 to 4, so 21 seconds are stored as 10 and read back as 20.
    EXPECT_EQ(fields.time >> 11, c.hour);
    EXPECT_EQ((fields.time >> 5) & 0x3F, c.minute);
    EXPECT_EQ(2 * (fields.time & 0x1F), c.second);
  }
}

// A deflated member whose sizes and offset all fit 32 bits; the tests change one field of it to
// reach each other case, and its unix_time is the time kTimestamp holds.
zip::NewRecord DeflatedRecord() {
  zip::NewRecord r;
  r.name = "dir/été.txt";
  r.flags = 0x0800;
  r.method = zip::kMethodDeflated;
  r.modified = {0x5413, 0x2EEE};
  r.unix_time = 1058171420;
  r.crc = 0xCAFEF00D;
  r.compressed_size = 1000;
  r.uncompressed_size = 3000;
  r.made_by = 0x033F;
  r.external_attributes = 0x81A40000;
  return r;
}

// The extended timestamp: flags 1 (modification time) and the time, in both headers.
const std::string kTimestamp = Field(
    0x5455, std::string("\x01", 1) + [] {
      // Four bytes of time after the flags byte make the whole field 4 + 1 + 4 = 9 bytes.
      std::string t;
      PutLittleEndian32(t, 1058171420);
      return t;
    }());

TEST(ZipRecords, SmallMemberHasNoZip64Field) {
  const zip::NewRecord r = DeflatedRecord();
  // 100 is where the local header lies; the local header itself does not hold it, only the central
  // entry at byte 42.
  const std::string local = zip::LocalHeaderOf(r, 100);
  // 30 fixed bytes, the name and the 9-byte timestamp and nothing else: sizes of 1000 and 3000
  // need no ZIP64 field.
  ASSERT_EQ(local.size(), 30 + r.name.size() + kTimestamp.size());
  EXPECT_EQ(U32(local, 0), 0x04034B50u);
  // Version needed to extract is 20 for a deflated member.
  EXPECT_EQ(U16(local, 4), 20);  // deflate
  EXPECT_EQ(U16(local, 6), 0x0800);
  EXPECT_EQ(U16(local, 8), 8);
  EXPECT_EQ(U16(local, 10), 0x5413);
  EXPECT_EQ(U16(local, 12), 0x2EEE);
  EXPECT_EQ(U32(local, 14), 0xCAFEF00Du);
  EXPECT_EQ(U32(local, 18), 1000u);
  EXPECT_EQ(U32(local, 22), 3000u);
  EXPECT_EQ(U16(local, 26), r.name.size());
  EXPECT_EQ(local.substr(30, r.name.size()), r.name);
  EXPECT_EQ(local.substr(30 + r.name.size()), kTimestamp);

  const std::string central = zip::CentralEntryOf(r, 100);
  // The central header's fixed part is 46 bytes, followed by the name and the same single
  // timestamp field.
  ASSERT_EQ(central.size(), 46 + r.name.size() + kTimestamp.size());
  EXPECT_EQ(U32(central, 0), 0x02014B50u);
  // Version made by passes through from made_by; version needed follows at byte 6.
  EXPECT_EQ(U16(central, 4), 0x033F);
  EXPECT_EQ(U16(central, 6), 20);
  EXPECT_EQ(U32(central, 20), 1000u);
  EXPECT_EQ(U32(central, 24), 3000u);
  // Bytes 32 and 33 hold the entry comment's length; a new member carries none.
  EXPECT_EQ(U16(central, 32), 0);  // no comment
  EXPECT_EQ(U32(central, 38), 0x81A40000u);
  EXPECT_EQ(U32(central, 42), 100u);
  EXPECT_EQ(central.substr(46 + r.name.size()), kTimestamp);
}

TEST(ZipRecords, VersionNeededFollowsWhatTheMemberUses) {
  zip::NewRecord stored = DeflatedRecord();
  stored.method = zip::kMethodStored;
  // A stored file needs only version 10, while a folder gets 20 in both records even when stored.
  EXPECT_EQ(U16(zip::LocalHeaderOf(stored, 0), 4), 10);
  zip::NewRecord folder = stored;
  folder.is_directory = true;
  EXPECT_EQ(U16(zip::LocalHeaderOf(folder, 0), 4), 20);
  EXPECT_EQ(U16(zip::CentralEntryOf(folder, 0), 6), 20);
}

TEST(ZipRecords, MemberOf4GiBCarriesBothSizesInItsLocalHeader) {
  zip::NewRecord r = DeflatedRecord();
  // 5 GiB uncompressed does not fit 32 bits while 7000 compressed does; local_zip64 asks for the
  // ZIP64 field in the local header.
  r.uncompressed_size = 5 * k4GiB / 4;
  r.compressed_size = 7000;
  r.local_zip64 = true;
  const std::string local = zip::LocalHeaderOf(r, 100);
  // Any ZIP64 field raises version needed to 45.
  EXPECT_EQ(U16(local, 4), 45);
  // In the local header both 32-bit sizes become the marker and the ZIP64 field carries both,
  // uncompressed first, though only one overflows.
  EXPECT_EQ(U32(local, 18), 0xFFFFFFFFu);
  EXPECT_EQ(U32(local, 22), 0xFFFFFFFFu);
  EXPECT_EQ(local.substr(30 + r.name.size()),
            Field(0x0001, Le64(r.uncompressed_size) + Le64(7000)) + kTimestamp);

  // The central entry holds only the value that does not fit.
  const std::string central = zip::CentralEntryOf(r, 100);
  // The central entry keeps 7000 in its 32-bit field and marks only the uncompressed size, so its
  // ZIP64 field holds 8 bytes instead of 16.
  EXPECT_EQ(U16(central, 6), 45);
  EXPECT_EQ(U32(central, 20), 7000u);
  EXPECT_EQ(U32(central, 24), 0xFFFFFFFFu);
  EXPECT_EQ(central.substr(46 + r.name.size()),
            Field(0x0001, Le64(r.uncompressed_size)) + kTimestamp);
}

TEST(ZipRecords, OffsetPast4GiBGoesToTheCentralZip64Field) {
  const zip::NewRecord r = DeflatedRecord();
  // At 4 GiB + 12 only the offset overflows, and only the central entry records the offset.
  const std::uint64_t offset = k4GiB + 12;
  const std::string local = zip::LocalHeaderOf(r, offset);
  EXPECT_EQ(local.substr(30 + r.name.size()), kTimestamp);  // sizes fit: no ZIP64 field
  // The local header still says version 45, since the member as a whole needs ZIP64.
  EXPECT_EQ(U16(local, 4), 45);
  const std::string central = zip::CentralEntryOf(r, offset);
  EXPECT_EQ(U32(central, 42), 0xFFFFFFFFu);
  EXPECT_EQ(U32(central, 20), 1000u);
  EXPECT_EQ(central.substr(46 + r.name.size()), Field(0x0001, Le64(offset)) + kTimestamp);
  // Just below, the 32-bit field holds it.
  EXPECT_EQ(U32(zip::CentralEntryOf(r, 0xFFFFFFFEu), 42), 0xFFFFFFFEu);
  // At exactly 0xFFFFFFFF the 32-bit field reads the same whether or not a ZIP64 field follows, so
  // this check pins only the 32-bit value.
  EXPECT_EQ(U32(zip::CentralEntryOf(r, 0xFFFFFFFFu), 42), 0xFFFFFFFFu);  // the marker itself
}

TEST(ZipRecords, TimeOutsideTheTimestampsRangeLeavesItOut) {
  zip::NewRecord r = DeflatedRecord();
  // 2^40 seconds do not fit the timestamp's 4 bytes, so the whole 9-byte field is left out.
  r.unix_time = std::int64_t{1} << 40;
  EXPECT_EQ(zip::LocalHeaderOf(r, 0).size(), 30 + r.name.size());
  // With no time at all the central entry has no timestamp either.
  r.unix_time.reset();
  EXPECT_EQ(zip::CentralEntryOf(r, 0).size(), 46 + r.name.size());
}

TEST(ZipRecords, MovedEntryChangesOnlyWhereItsHeaderLies) {
  struct Case {
    const char* what;
    std::string entry;
    std::uint64_t offset;
    std::string want;  // empty: cannot be moved
  };
  // A field that must come through each move byte for byte.
  const std::string timestamp = Field(0x5455, std::string("\x01\x00\x00\x00\x00", 5));
  const std::string unix_extra =
      Field(0x7875, std::string("\x01\x04\xE8\x03\x00\x00\x04\xE8\x03\x00\x00", 11));
  // Below 4 GiB the new offset replaces the 32-bit value or the one already in the ZIP64 field;
  // past it the 32-bit field becomes the marker, version needed rises to 45 and the offset joins
  // the ZIP64 field after any sizes marked 0xFFFFFFFF and before a disk number marked 0xFFFF, a
  // new field going first; 65534 bytes of extra plus a 12-byte ZIP64 field would pass 65535, so
  // that entry cannot move.
  const Case cases[] = {
      {"a 32-bit offset stays 32-bit", Entry(10, 20, 500, timestamp), 7000,
       Entry(10, 20, 7000, timestamp)},
      {"a ZIP64 offset is rewritten in its field",
       Entry(10, 20, 0xFFFFFFFF, Field(0x0001, Le64(500)) + timestamp), 7000,
       Entry(10, 20, 0xFFFFFFFF, Field(0x0001, Le64(7000)) + timestamp)},
      {"a ZIP64 offset after both sizes",
       Entry(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
             Field(0x0001, Le64(5 * k4GiB) + Le64(4 * k4GiB) + Le64(500))),
       k4GiB * 9,
       Entry(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
             Field(0x0001, Le64(5 * k4GiB) + Le64(4 * k4GiB) + Le64(k4GiB * 9)))},
      {"past 4 GiB a ZIP64 field is added in front, the others kept",
       Entry(10, 20, 500, timestamp + unix_extra), k4GiB + 1,
       Entry(10, 20, 0xFFFFFFFF, Field(0x0001, Le64(k4GiB + 1)) + timestamp + unix_extra, 0, 45)},
      {"past 4 GiB the offset follows the sizes the field holds",
       Entry(10, 0xFFFFFFFF, 500, unix_extra + Field(0x0001, Le64(6 * k4GiB))), k4GiB + 1,
       Entry(10, 0xFFFFFFFF, 0xFFFFFFFF,
             Field(0x0001, Le64(6 * k4GiB) + Le64(k4GiB + 1)) + unix_extra, 0, 45)},
      {"and comes before a disk number",
       Entry(10, 20, 500, Field(0x0001, std::string("\x00\x00\x00\x00", 4)), 0xFFFF, 45), k4GiB + 1,
       Entry(10, 20, 0xFFFFFFFF,
             Field(0x0001, Le64(k4GiB + 1) + std::string("\x00\x00\x00\x00", 4)), 0xFFFF, 45)},
      {"extra fields that would outgrow their length",
       Entry(10, 20, 500, Field(0x7777, std::string(65530, 'x'))), k4GiB + 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty result means the entry cannot take the new offset.
    const std::optional<std::string> moved = zip::MovedCentralEntry(c.entry, c.offset);
    if (c.want.empty()) {
      EXPECT_FALSE(moved.has_value());
    } else {
      ASSERT_TRUE(moved.has_value());
      EXPECT_EQ(*moved, c.want);
    }
  }
}

TEST(ZipRecords, EndRecordsTakeZip64OnlyWhenAValueDoesNotFit) {
  // Three entries and 100 bytes of central directory starting at 1000, with a 2-byte comment: 22
  // fixed bytes plus the comment make 24.
  const std::string plain = zip::EndRecordsOf(3, 100, 1000, "hi", 0x033F);
  ASSERT_EQ(plain.size(), 24u);
  EXPECT_EQ(U32(plain, 0), 0x06054B50u);
  // Entries on this disk at 8 and in total at 10 hold the same count; size follows at 12, offset
  // at 16 and the comment length at 20.
  EXPECT_EQ(U16(plain, 8), 3);
  EXPECT_EQ(U16(plain, 10), 3);
  EXPECT_EQ(U32(plain, 12), 100u);
  EXPECT_EQ(U32(plain, 16), 1000u);
  EXPECT_EQ(U16(plain, 20), 2);
  EXPECT_EQ(plain.substr(22), "hi");

  struct Case {
    std::uint64_t entries, size, offset;
  };
  // Each row overflows one field: 65535 equals the 16-bit marker, 70000 passes it, the offset
  // passes 4 GiB, and a size of exactly 4 GiB is one past the 32-bit maximum.
  for (const Case& c : {Case{65535, 100, 1000}, Case{70000, 5000000, 1000}, Case{3, 100, k4GiB + 5},
                        Case{3, k4GiB, 1000}}) {
    SCOPED_TRACE(c.entries);
    const std::string wide = zip::EndRecordsOf(c.entries, c.size, c.offset, "", 0x033F);
    // A 56-byte ZIP64 end record, a 20-byte locator and the 22-byte end record with an empty
    // comment.
    ASSERT_EQ(wide.size(), 56u + 20u + 22u);
    EXPECT_EQ(U32(wide, 0), 0x06064B50u);
    // The record's size counts what follows its size field: 56 less the 4-byte signature and the
    // 8-byte size is 44.
    EXPECT_EQ(U64(wide, 4), 44u);
    // Version needed at 14, after version made by at 12.
    EXPECT_EQ(U16(wide, 14), 45);
    EXPECT_EQ(U64(wide, 24), c.entries);
    EXPECT_EQ(U64(wide, 32), c.entries);
    EXPECT_EQ(U64(wide, 40), c.size);
    EXPECT_EQ(U64(wide, 48), c.offset);
    EXPECT_EQ(U32(wide, 56), 0x07064B50u);
    // The ZIP64 end record follows the central directory at once, so an offset of 4 GiB + 5 and
    // size 100 give 4 GiB + 105.
    EXPECT_EQ(U64(wide, 64), c.offset + c.size);  // where the ZIP64 end record lies
    EXPECT_EQ(U32(wide, 72), 1u);
    const std::size_t end = 76;
    EXPECT_EQ(U32(wide, end), 0x06054B50u);
    // A count at or above 0xFFFF is written as the marker 0xFFFF, so 65535 and 70000 both read
    // 0xFFFF here.
    const std::uint16_t count =
        c.entries >= 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(c.entries);
    EXPECT_EQ(U16(wide, end + 10), count);
    // Size and offset clamp the same way at 0xFFFFFFFF, so a size of exactly 4 GiB reads as the
    // marker.
    EXPECT_EQ(U32(wide, end + 12), c.size >= 0xFFFFFFFFu ? 0xFFFFFFFFu : c.size);
    EXPECT_EQ(U32(wide, end + 16), c.offset >= 0xFFFFFFFFu ? 0xFFFFFFFFu : c.offset);
  }
}

}  // namespace

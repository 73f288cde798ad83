/*
 * Builds the byte records a ZIP writer emits: local headers and central directory entries for new
 * members, the end records, and a copy of an existing central entry pointed at a new local-header
 * offset. A value too large for its 32-bit field is written as the marker and carried in the ZIP64
 * extra field, whose values stand in the order uncompressed size, compressed size, offset. Each
 * new header also carries an extended timestamp when the record's Unix time fits in 32 signed
 * bits. DosDateTimeOf turns seconds into the MS-DOS date and time fields, clamped to the range
 * those fields can hold.
 */
#include "archives/zip/zip_records.h"

#include <algorithm>
#include <limits>

#include "archives/common/local_calendar.h"
#include "archives/zip/zip_fields.h"

namespace zip {
namespace {

constexpr std::uint16_t kExtendedTimestamp = 0x5455;
constexpr std::uint8_t kTimestampModified = 0x01;
constexpr std::uint16_t kZip64Marker16 = 0xFFFF;

// Versions needed to extract.
constexpr std::uint16_t kNeedsStored = 10;
constexpr std::uint16_t kNeedsDeflateOrFolder = 20;
constexpr std::uint16_t kNeedsZip64 = 45;

// Central directory entry, from its signature.
constexpr std::size_t kCentralVersionNeeded = 6;
constexpr std::size_t kCentralCompressedSize = 20;
constexpr std::size_t kCentralUncompressedSize = 24;
constexpr std::size_t kCentralNameLength = 28;
constexpr std::size_t kCentralExtraLength = 30;
constexpr std::size_t kCentralCommentLength = 32;
constexpr std::size_t kCentralDiskStart = 34;
constexpr std::size_t kCentralLocalOffset = 42;

constexpr std::size_t kExtraHeaderBytes = 4;  // id and size of each extra field

// Sizes of the end records, with their signatures.
constexpr std::uint64_t kZip64EndRecordBytes = 56;

constexpr int kDosFirstYear = 1980;
constexpr int kDosLastYear = 2107;

const std::uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The marker tells a reader to take the real value from the ZIP64 extra field.
std::uint32_t Field32(std::uint64_t value) {
  return NeedsZip64(value) ? kZip64Marker : static_cast<std::uint32_t>(value);
}

// The extended timestamp stores a signed 32-bit time, so a time outside that range leaves the
// field out rather than wrapping it.
bool FitsTimestamp(std::int64_t seconds) {
  return seconds >= std::numeric_limits<std::int32_t>::min() &&
         seconds <= std::numeric_limits<std::int32_t>::max();
}

// The extended timestamp with the modification time only (the same in both headers).
void PutTimestamp(std::string& extra, const NewRecord& record) {
  if (!record.unix_time || !FitsTimestamp(*record.unix_time)) return;
  PutLe16(extra, kExtendedTimestamp);
  // Data size 5: one flags byte and one 32-bit time.
  PutLe16(extra, 5);
  extra += static_cast<char>(kTimestampModified);
  // Casting through int32 keeps a time before 1970 as its two's-complement bits.
  PutLe32(extra, static_cast<std::uint32_t>(static_cast<std::int32_t>(*record.unix_time)));
}

bool CentralNeedsZip64(const NewRecord& record, std::uint64_t offset) {
  return NeedsZip64(record.uncompressed_size) || NeedsZip64(record.compressed_size) ||
         NeedsZip64(offset);
}

std::uint16_t VersionNeeded(const NewRecord& record, std::uint64_t offset) {
  // A member with any ZIP64 value needs 45 even when stored; a deflated member or a folder needs
  // 20; any other stored member needs 10.
  if (record.local_zip64 || CentralNeedsZip64(record, offset)) return kNeedsZip64;
  if (record.method == kMethodDeflated || record.is_directory) return kNeedsDeflateOrFolder;
  return kNeedsStored;
}

// The fields both headers share from the version needed to the uncompressed size.
void PutCommonFields(std::string& out, const NewRecord& record, std::uint64_t offset,
                     bool sizes_in_zip64) {
  PutLe16(out, VersionNeeded(record, offset));
  PutLe16(out, record.flags);
  PutLe16(out, record.method);
  PutLe16(out, record.modified.time);
  PutLe16(out, record.modified.date);
  PutLe32(out, record.crc);
  // With ZIP64 in the local header both size fields hold the marker, since its extra field carries
  // both; the central entry passes false and marks only the sizes that overflow.
  PutLe32(out, sizes_in_zip64 ? kZip64Marker : Field32(record.compressed_size));
  PutLe32(out, sizes_in_zip64 ? kZip64Marker : Field32(record.uncompressed_size));
}

// Where the extra field `id` starts in `extra` (its header included), or npos.
std::size_t FindExtraFieldStart(std::string_view extra, std::uint16_t id) {
  std::size_t at = 0;
  // The subtraction cannot wrap: `at` only moves past fields found to fit, so it never exceeds the
  // size.
  while (extra.size() - at >= kExtraHeaderBytes) {
    const std::size_t size = Le16(Bytes(extra) + at + 2);
    // A field whose declared size runs past the end stops the search, since nothing after it can
    // be located.
    if (size > extra.size() - at - kExtraHeaderBytes) return std::string_view::npos;
    if (Le16(Bytes(extra) + at) == id) return at;
    at += kExtraHeaderBytes + size;
  }
  return std::string_view::npos;
}

}  // namespace

DosDateTime DosDateTimeOf(std::int64_t seconds) {
  std::tm calendar{};
  DosDateTime fields;
  // A time the platform's calendar does not reach lies far before or far after.
  const bool known = archives::LocalCalendar(seconds, calendar);
  // If the calendar cannot place the time, a negative one is taken as before 1980 and any other as
  // after 2107, so both reach the clamps below.
  const int year = known ? calendar.tm_year + 1900 : seconds < 0 ? 0 : kDosLastYear + 1;
  if (year < kDosFirstYear) {
    // The date holds the year since 1980 in bits 9 and up, the month in bits 5-8 and the day in
    // bits 0-4, so this is month 1, day 1 of year 0, with the time left at 0.
    fields.date = (1 << 5) | 1;  // 1980-01-01 00:00:00
    return fields;
  }
  if (year > kDosLastYear) {
    // Year field 127 (2107), month 12, day 31, at 23:59:58: the latest moment the fields can hold.
    fields.date =
        static_cast<std::uint16_t>(((kDosLastYear - kDosFirstYear) << 9) | (12 << 5) | 31);
    fields.time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
    return fields;
  }
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  fields.date = static_cast<std::uint16_t>(((year - kDosFirstYear) << 9) |
                                           ((calendar.tm_mon + 1) << 5) | calendar.tm_mday);
  // A leap second (60) goes to the field's last value.
  const int half_seconds = std::min(calendar.tm_sec, 59) / 2;
  // Seconds go in 2-second units in bits 0-4: 47 seconds becomes 23, read back as 46.
  fields.time =
      static_cast<std::uint16_t>((calendar.tm_hour << 11) | (calendar.tm_min << 5) | half_seconds);
  return fields;
}

std::string LocalHeaderOf(const NewRecord& record, std::uint64_t offset) {
  std::string extra;
  if (record.local_zip64) {
    // Both sizes, whichever needs it: what a reader of a local header expects.
    PutLe16(extra, kZip64Extra);
    // Data size 16: two 64-bit values, the uncompressed size before the compressed size.
    PutLe16(extra, 16);
    PutLe64(extra, record.uncompressed_size);
    PutLe64(extra, record.compressed_size);
  }
  PutTimestamp(extra, record);
  std::string out;
  out.reserve(kLocalHeaderBytes + record.name.size() + extra.size());
  PutLe32(out, kLocalHeader);
  // The offset only feeds the version needed; a local header has no offset field.
  PutCommonFields(out, record, offset, record.local_zip64);
  PutLe16(out, static_cast<std::uint16_t>(record.name.size()));
  PutLe16(out, static_cast<std::uint16_t>(extra.size()));
  out += record.name;
  out += extra;
  return out;
}

std::string CentralEntryOf(const NewRecord& record, std::uint64_t offset) {
  std::string wide;
  // Only the overflowing values enter the ZIP64 field, in the fixed order; for example an offset
  // past the 32-bit range with small sizes gives an 8-byte field holding just the offset.
  if (NeedsZip64(record.uncompressed_size)) PutLe64(wide, record.uncompressed_size);
  if (NeedsZip64(record.compressed_size)) PutLe64(wide, record.compressed_size);
  if (NeedsZip64(offset)) PutLe64(wide, offset);
  std::string extra;
  if (!wide.empty()) {
    PutLe16(extra, kZip64Extra);
    PutLe16(extra, static_cast<std::uint16_t>(wide.size()));
    extra += wide;
  }
  PutTimestamp(extra, record);
  std::string out;
  out.reserve(kCentralEntryBytes + record.name.size() + extra.size());
  PutLe32(out, kCentralEntry);
  PutLe16(out, record.made_by);
  // False: the central entry marks exactly the values that were put in `wide`.
  PutCommonFields(out, record, offset, false);
  PutLe16(out, static_cast<std::uint16_t>(record.name.size()));
  PutLe16(out, static_cast<std::uint16_t>(extra.size()));
  PutLe16(out, 0);  // comment
  PutLe16(out, 0);  // disk
  PutLe16(out, 0);  // internal attributes
  PutLe32(out, record.external_attributes);
  PutLe32(out, Field32(offset));
  out += record.name;
  out += extra;
  return out;
}

std::optional<std::string> MovedCentralEntry(std::string_view record, std::uint64_t offset) {
  if (record.size() < kCentralEntryBytes) return std::nullopt;
  std::string moved(record);
  const std::uint8_t* h = Bytes(record);
  const std::size_t name_length = Le16(h + kCentralNameLength);
  const std::size_t extra_length = Le16(h + kCentralExtraLength);
  const std::size_t comment_length = Le16(h + kCentralCommentLength);
  // The record must be exactly its fixed part plus name, extra field and comment, which keeps
  // every index below inside it.
  if (record.size() != kCentralEntryBytes + name_length + extra_length + comment_length)
    return std::nullopt;
  const std::size_t extra_start = kCentralEntryBytes + name_length;
  const std::string_view extra = record.substr(extra_start, extra_length);
  // The ZIP64 field holds, in this order, the values whose fields hold the marker.
  const std::size_t values_before_offset =
      8 * ((Le32(h + kCentralUncompressedSize) == kZip64Marker ? 1 : 0) +
           (Le32(h + kCentralCompressedSize) == kZip64Marker ? 1 : 0));
  const std::size_t wide_at = FindExtraFieldStart(extra, kZip64Extra);
  const bool offset_is_wide = Le32(h + kCentralLocalOffset) == kZip64Marker;

  // Three cases: the offset already sits in the ZIP64 field and is overwritten there; the new
  // offset fits 32 bits and replaces the fixed field; or the ZIP64 field is rebuilt to hold it.
  if (offset_is_wide) {
    // The field's data must reach past the marked sizes plus 8 bytes: with both sizes marked, the
    // offset occupies bytes 16-23, so the data size must be at least 24. FindExtraFieldStart has
    // already checked that the field lies inside the extra data.
    if (wide_at == std::string_view::npos ||
        Le16(Bytes(extra) + wide_at + 2) < values_before_offset + 8)
      return std::nullopt;
    SetLe64(&moved[extra_start + wide_at + kExtraHeaderBytes + values_before_offset], offset);
    return moved;
  }
  if (!NeedsZip64(offset)) {
    // The entry keeps its length; only the 32-bit offset changes.
    SetLe32(&moved[kCentralLocalOffset], static_cast<std::uint32_t>(offset));
    return moved;
  }
  // The new place needs a ZIP64 value that the entry has no room for: its ZIP64 field is
  // rebuilt with the offset after the sizes it holds (and before a disk number).
  std::string wide;
  std::string others(extra);
  // An existing ZIP64 field gets the offset inserted after the sizes it holds, and anything after
  // them, such as a disk number, follows the offset.
  if (wide_at != std::string_view::npos) {
    const std::size_t size = Le16(Bytes(extra) + wide_at + 2);
    const std::string_view values = extra.substr(wide_at + kExtraHeaderBytes, size);
    if (values.size() < values_before_offset) return std::nullopt;
    wide = std::string(values.substr(0, values_before_offset));
    PutLe64(wide, offset);
    wide += values.substr(values_before_offset);
    // The old field is taken out of the other extras, and the rebuilt one goes in front of them.
    others.erase(wide_at, kExtraHeaderBytes + size);
  } else {
    if (values_before_offset != 0 || Le16(h + kCentralDiskStart) == kZip64Marker16)
      return std::nullopt;  // markers with no ZIP64 field: the reading would have failed
    // The new field holds only the offset: 8 bytes of data after its 4-byte header.
    PutLe64(wide, offset);
  }
  std::string new_extra;
  PutLe16(new_extra, kZip64Extra);
  PutLe16(new_extra, static_cast<std::uint16_t>(wide.size()));
  new_extra += wide;
  new_extra += others;
  // The extra length is a 16-bit field, so a rebuilt extra of more than 0xFFFF bytes is refused
  // rather than cut.
  if (new_extra.size() > 0xFFFF) return std::nullopt;
  // The fixed part and name are kept, then the new extra field, then the comment as it was.
  moved = std::string(record.substr(0, extra_start)) + new_extra +
          std::string(record.substr(extra_start + extra_length));
  SetLe32(&moved[kCentralLocalOffset], kZip64Marker);
  // The new extra length goes in little-endian, low byte first.
  moved[kCentralExtraLength] = static_cast<char>(new_extra.size() & 0xFF);
  moved[kCentralExtraLength + 1] = static_cast<char>(new_extra.size() >> 8);
  // The version needed is raised to 45 when it is lower, and is never lowered.
  if (Le16(Bytes(moved) + kCentralVersionNeeded) < kNeedsZip64) {
    moved[kCentralVersionNeeded] = static_cast<char>(kNeedsZip64);
    moved[kCentralVersionNeeded + 1] = 0;
  }
  return moved;
}

std::string EndRecordsOf(std::uint64_t entries, std::uint64_t directory_size,
                         std::uint64_t directory_offset, std::string_view comment,
                         std::uint16_t made_by) {
  // The 16-bit count fields cannot hold 0xFFFF or more entries, so both then hold the marker and
  // the ZIP64 end record carries the count.
  const bool wide_count = entries >= kZip64Marker16;
  const bool wide = wide_count || NeedsZip64(directory_size) || NeedsZip64(directory_offset);
  std::string out;
  if (wide) {
    // The locator points at the ZIP64 end record, written right after the directory.
    const std::uint64_t record_offset = directory_offset + directory_size;
    PutLe32(out, kZip64EndRecord);
    // The size leaves out the signature and this field, 4 + 8 = 12 bytes, so 56 - 12 = 44.
    PutLe64(out, kZip64EndRecordBytes - 12);  // what follows this field
    PutLe16(out, made_by);
    PutLe16(out, kNeedsZip64);
    PutLe32(out, 0);  // this disk
    PutLe32(out, 0);  // the directory's disk
    // Entries on this disk, then the total; with one disk they are equal.
    PutLe64(out, entries);
    PutLe64(out, entries);
    PutLe64(out, directory_size);
    PutLe64(out, directory_offset);
    PutLe32(out, kZip64Locator);
    PutLe32(out, 0);  // the ZIP64 end record's disk
    PutLe64(out, record_offset);
    PutLe32(out, 1);  // disks
  }
  const std::uint16_t count = wide_count ? kZip64Marker16 : static_cast<std::uint16_t>(entries);
  PutLe32(out, kEndOfDirectory);
  // This disk and the directory's disk, both 0 for a single-volume archive.
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, count);
  PutLe16(out, count);
  PutLe32(out, Field32(directory_size));
  PutLe32(out, Field32(directory_offset));
  PutLe16(out, static_cast<std::uint16_t>(comment.size()));
  out += comment;
  return out;
}

}  // namespace zip

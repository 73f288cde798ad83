#include "archives/zip/zip_central.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "archives/zip/zip_fields.h"
#include "archives/zip/zip_names.h"

namespace zip {
namespace {

constexpr std::uint16_t kZip64Marker16 = 0xFFFF;

// Sizes of the records with their signatures.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kMaxComment = 0xFFFF;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;

// Offsets in a central directory entry, its signature included.
constexpr std::size_t kCentralMadeByHost = 5;  // the high byte of "version made by"
constexpr std::size_t kCentralExternalAttributes = 38;

// No member is larger: a claim beyond it is hostile, and totals cannot overflow on it.
constexpr std::uint64_t kMaxMemberSize = std::numeric_limits<std::int64_t>::max() / 65536;

bool ReadAt(archives::ArchiveInput& input, std::int64_t at, void* buffer, std::size_t count) {
  return at >= 0 && input.Seek(at, SEEK_SET) == at && ReadExact(input, buffer, count);
}

// Where the directory is, as the end record says.
struct EndRecord {
  std::int64_t position = 0;  // of the record the directory ends at (the ZIP64 one if any)
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;  // from the archive's start, which a stub moves
  std::string comment;       // the classic end record's
};

// The ZIP64 end record that the locator in front of the end record at `end` points at. A stub
// moves the record with everything else: then it sits right before the locator.
std::optional<EndRecord> ReadZip64End(archives::ArchiveInput& input, std::int64_t end) {
  std::array<std::uint8_t, kLocatorSize> locator{};
  const std::int64_t locator_position = end - static_cast<std::int64_t>(kLocatorSize);
  if (!ReadAt(input, locator_position, locator.data(), locator.size()) ||
      Le32(locator.data()) != kZip64Locator || Le32(&locator[4]) != 0 || Le32(&locator[16]) > 1)
    return std::nullopt;
  const std::uint64_t stated = Le64(&locator[8]);
  const std::int64_t before_locator = locator_position - static_cast<std::int64_t>(kZip64EndSize);
  for (const std::int64_t position :
       {stated < static_cast<std::uint64_t>(locator_position) ? static_cast<std::int64_t>(stated)
                                                              : std::int64_t{-1},
        before_locator}) {
    std::array<std::uint8_t, kZip64EndSize> record{};
    if (!ReadAt(input, position, record.data(), record.size()) ||
        Le32(record.data()) != kZip64EndRecord)
      continue;
    if (Le32(&record[16]) != 0 || Le32(&record[20]) != 0 || Le64(&record[24]) != Le64(&record[32]))
      return std::nullopt;  // spans several disks
    EndRecord found;
    found.position = position;
    found.entries = Le64(&record[32]);
    found.size = Le64(&record[40]);
    found.offset = Le64(&record[48]);
    return found;
  }
  return std::nullopt;
}

// The end record whose comment runs exactly to the end of the file.
std::optional<EndRecord> FindEndRecord(archives::ArchiveInput& input, std::int64_t file_size) {
  const std::int64_t tail_start =
      std::max<std::int64_t>(0, file_size - static_cast<std::int64_t>(kEndSize + kMaxComment));
  std::string tail(static_cast<std::size_t>(file_size - tail_start), '\0');
  if (tail.size() < kEndSize || !ReadAt(input, tail_start, tail.data(), tail.size()))
    return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(tail.data());
  for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    const std::uint8_t* end = bytes + at;
    if (Le32(end) != kEndOfDirectory || at + kEndSize + Le16(end + 20) != tail.size()) continue;
    EndRecord record;
    record.position = tail_start + static_cast<std::int64_t>(at);
    record.entries = Le16(end + 10);
    record.size = Le32(end + 12);
    record.offset = Le32(end + 16);
    record.comment = tail.substr(at + kEndSize);
    // ZIP64 records stand between the directory and this record even when its own fields
    // hold no marker.
    if (std::optional<EndRecord> wide = ReadZip64End(input, record.position)) {
      wide->comment = std::move(record.comment);
      return wide;
    }
    const bool wide_count = record.entries == kZip64Marker16 || record.size == kZip64Marker;
    if (wide_count || record.offset == kZip64Marker) {
      // Info-ZIP streaming ZIP64 to a pipe marks the offset without writing the ZIP64
      // records: the directory then ends at this record, nothing in front of the archive.
      if (wide_count || record.size > static_cast<std::uint64_t>(record.position))
        return std::nullopt;
      record.offset = static_cast<std::uint64_t>(record.position) - record.size;
    }
    if (Le16(end + 4) != 0 || Le16(end + 6) != 0 || Le16(end + 8) != record.entries)
      return std::nullopt;  // spans several disks
    return record;
  }
  return std::nullopt;
}

// The permission bits of a regular file that a Unix system made: it keeps the file's mode
// word in the high half of the external attributes. 0 for anything else.
std::uint16_t UnixFileMode(int host, std::uint32_t external_attributes) {
  constexpr std::uint32_t kTypeBits = 0170000;
  constexpr std::uint32_t kRegularFile = 0100000;
  const std::uint32_t mode = external_attributes >> 16;
  const std::uint32_t type = mode & kTypeBits;
  if (!UnixMade(host) || (type != 0 && type != kRegularFile)) return 0;
  return static_cast<std::uint16_t>(mode & 07777);
}

// One entry at the input's position; false when it is no entry or lies about its member.
bool ReadEntry(archives::ArchiveInput& input, const CentralDirectory& directory, KeepRecords keep,
               std::uint64_t& left, CentralEntry& entry) {
  std::array<std::uint8_t, kCentralSize> h{};
  if (left < kCentralSize || !ReadExact(input, h.data(), h.size()) ||
      Le32(h.data()) != kCentralEntry)
    return false;
  const std::size_t name_length = Le16(&h[28]);
  const std::size_t extra_length = Le16(&h[30]);
  const std::size_t comment_length = Le16(&h[32]);
  left -= kCentralSize;
  if (left < name_length + extra_length + comment_length) return false;
  left -= name_length + extra_length + comment_length;
  const bool kept = keep == KeepRecords::kYes;
  std::string variable(name_length + extra_length + (kept ? comment_length : 0), '\0');
  if (!ReadExact(input, variable.data(), variable.size()) ||
      (!kept && input.Seek(static_cast<std::int64_t>(comment_length), SEEK_CUR) < 0))
    return false;
  const std::string_view name(variable.data(), name_length);
  const std::string_view extra = std::string_view(variable).substr(name_length, extra_length);

  Member& m = entry.member;
  m.flags = Le16(&h[8]);
  m.method = static_cast<std::uint8_t>(Le16(&h[10]) & 0xFF);
  m.time = Le16(&h[12]);
  m.date = Le16(&h[14]);
  m.crc = Le32(&h[16]);
  m.compressed_size = Le32(&h[20]);
  m.uncompressed_size = Le32(&h[24]);
  m.name_length = static_cast<std::uint16_t>(name_length);
  std::uint64_t local = Le32(&h[42]);
  Zip64Fields wide(FindExtraField(extra, kZip64Extra));
  if (!wide.Widen(m.uncompressed_size) || !wide.Widen(m.compressed_size) || !wide.Widen(local))
    return false;
  SetMemberName(m, name, h[kCentralMadeByHost], extra);
  m.unix_mode = UnixFileMode(h[kCentralMadeByHost], Le32(&h[kCentralExternalAttributes]));

  // The header and the data lie before the directory.
  const auto room = static_cast<std::uint64_t>(directory.start - directory.shift);
  if (local > room || room - local < kLocalSize) return false;
  if (m.compressed_size > room - local - kLocalSize || m.uncompressed_size > kMaxMemberSize)
    return false;
  entry.local_header = static_cast<std::int64_t>(local) + directory.shift;
  if (kept)
    entry.record = std::string(reinterpret_cast<const char*>(h.data()), h.size()) + variable;
  return true;
}

}  // namespace

std::optional<CentralDirectory> ReadCentralDirectory(archives::ArchiveInput& input,
                                                     KeepRecords keep) {
  const std::int64_t file_size = input.Seek(0, SEEK_END);
  if (file_size < static_cast<std::int64_t>(kEndSize)) return std::nullopt;
  const std::optional<EndRecord> end = FindEndRecord(input, file_size);
  if (!end || end->size > static_cast<std::uint64_t>(end->position)) return std::nullopt;
  CentralDirectory directory;
  directory.start = end->position - static_cast<std::int64_t>(end->size);
  if (end->offset > static_cast<std::uint64_t>(directory.start)) return std::nullopt;
  directory.shift = directory.start - static_cast<std::int64_t>(end->offset);
  if (keep == KeepRecords::kYes) directory.comment = end->comment;
  // Each entry takes kCentralSize bytes at least: a count beyond that lies.
  if (end->entries > end->size / kCentralSize) return std::nullopt;
  if (input.Seek(directory.start, SEEK_SET) != directory.start) return std::nullopt;
  std::uint64_t left = end->size;
  // The count is not trusted with memory: entries are kept as they are read.
  for (std::uint64_t i = 0; i < end->entries; ++i) {
    CentralEntry entry;
    if (!ReadEntry(input, directory, keep, left, entry)) return std::nullopt;
    directory.entries.push_back(std::move(entry));
  }
  return directory;
}

}  // namespace zip

// The records a rewrite writes: the local header and the central directory entry of a new
// member, a copied member's entry moved to its new place, and the end records. ZIP64 fields
// appear exactly where a value does not fit its 32-bit (or 16-bit) field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zip {

inline constexpr std::size_t kLocalHeaderBytes = 30;   // with its signature
inline constexpr std::size_t kCentralEntryBytes = 46;  // with its signature
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;

// Hosts in the high byte of "version made by", and the version of the format we follow.
inline constexpr std::uint16_t kMadeByDos = 0;
inline constexpr std::uint16_t kMadeByUnix = 3;
inline constexpr std::uint16_t kFormatVersion = 63;

struct DosDateTime {
  std::uint16_t time = 0;
  std::uint16_t date = 0;
};

// The MS-DOS fields of a UNIX time, in local time, with seconds rounded down to even; times
// before 1980 or after 2107, which the fields cannot hold, are clamped to their ends.
DosDateTime DosDateTimeOf(std::int64_t seconds);

// What a new member's records say.
struct NewRecord {
  std::string name;  // the stored name's bytes
  std::uint16_t flags = 0;
  std::uint16_t method = kMethodStored;
  DosDateTime modified;
  std::optional<std::int64_t> unix_time;  // the extended timestamp's modification time
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint16_t made_by = 0;  // host << 8 | version
  std::uint32_t external_attributes = 0;
  bool is_directory = false;
  // The local header holds both sizes in a ZIP64 field (a member of 4 GiB or more).
  bool local_zip64 = false;
};

// A value that a 32-bit field cannot hold: the field takes the marker, the ZIP64 field the
// value.
inline bool NeedsZip64(std::uint64_t value) {
  return value >= 0xFFFFFFFFu;
}

// The local header, name and extra fields of a new member whose local header lies at
// `offset` (the version needed is the central entry's).
std::string LocalHeaderOf(const NewRecord& record, std::uint64_t offset);

// Its central directory entry.
std::string CentralEntryOf(const NewRecord& record, std::uint64_t offset);

// A copied member's entry (`record`, its bytes as read) pointing at its local header's new
// place `offset`: the 32-bit field rewritten, or the ZIP64 field's value, which is added
// when the new place needs one. Nothing when the entry cannot be rewritten (its extra fields
// would outgrow their 16-bit length).
std::optional<std::string> MovedCentralEntry(std::string_view record, std::uint64_t offset);

// The records after the central directory: the ZIP64 end record and its locator when the
// entry count, the directory's size or its offset needs them, then the end record with
// the archive's comment. `made_by` as in the entries.
std::string EndRecordsOf(std::uint64_t entries, std::uint64_t directory_size,
                         std::uint64_t directory_offset, std::string_view comment,
                         std::uint16_t made_by);

}  // namespace zip

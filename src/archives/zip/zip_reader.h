// The ZIP reader: lists and extracts ZIP archives (also behind a self-extractor stub) by
// their central directory, or by walking their records from the first byte when they have no
// readable one. Each call is one operation with its own state: it asks and reports through
// the caller's events only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archives/common/archive_input.h"
#include "archives/common/entry.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/extract_report.h"
#include "archives/common/member_names.h"

namespace zip {

// A stored name keeps at most this many bytes (the rest is skipped, and the user is told).
inline constexpr std::size_t kNameMax = 255;

// The fields of the member being handled: from its central directory entry when the archive
// has a readable one, else from its local header (and its ZIP64 extra field).
struct Member {
  std::uint16_t flags = 0;  // the general-purpose flags
  std::uint8_t method = 0;  // low byte of the method
  std::uint16_t time = 0;   // MS-DOS time
  std::uint16_t date = 0;   // MS-DOS date
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint16_t name_length = 0;  // of the stored name, in bytes
  std::int64_t data_offset = 0;   // where the member's data starts in the archive
  std::string name;               // UTF-8, from at most kNameMax stored bytes
  bool name_cut = false;          // the stored name was longer than kNameMax
  // The permission bits (07777) that a Unix system stored for a regular file; 0 when none
  // were stored (another system, a local header, a link or a folder).
  std::uint16_t unix_mode = 0;
};

// What a listing leaves beside its entries.
struct ZipListing {
  bool failed = false;          // the walk stopped on an error (reported)
  bool valid = true;            // false when the file is no readable ZIP archive
  bool self_extractor = false;  // the members were found behind a stub
  std::uint32_t member_count = 0;
  std::uint64_t total_compressed = 0;
  std::uint64_t total_uncompressed = 0;
};

// Appends one entry per member to `entries`. `path` names the archive in the reports (and
// its extension tells whether a stub may stand in front of the members).
ZipListing ListZipArchive(archives::ArchiveInput& input, const std::string& path,
                          archives::EntryList& entries, archives::Events& events);
// The same on the file at `path` (reported when it cannot be opened).
ZipListing ListZipArchive(const std::string& path, archives::EntryList& entries,
                          archives::Events& events);
// The same as listing lines.
ZipListing ListZipArchive(const std::string& path, std::vector<std::string>& lines,
                          archives::Events& events);

// The listing line of an entry: "%8u%8u%6u Kb%6u Kb %.2d/%.2d/%.2d %.2d:%.2d %6s %-s" with
// the compressed and the uncompressed size, both in Kb, the date, time, method and name (the
// sizes are 64-bit: beyond 99999999 bytes their column widens).
std::string FormatListingLine(const archives::Entry& entry);

// The entry's method as a listing shows it: "crypte" when enciphered, "unknow" when unknown.
std::string MethodName(const archives::Entry& entry);

// Extracts every member below the options' destination: the members refused or found
// damaged, and whether the walk stopped on an error.
archives::ExtractReport ExtractZipArchive(archives::ArchiveInput& input, const std::string& path,
                                          const archives::ExtractOptions& options,
                                          archives::Events& events);
archives::ExtractReport ExtractZipArchive(const std::string& path,
                                          const archives::ExtractOptions& options,
                                          archives::Events& events);

// Extracts the members whose stored name is exactly `name`, with the same report.
archives::ExtractReport ExtractZipMember(archives::ArchiveInput& input, const std::string& path,
                                         std::string_view name,
                                         const archives::ExtractOptions& options,
                                         archives::Events& events);
archives::ExtractReport ExtractZipMember(const std::string& path, std::string_view name,
                                         const archives::ExtractOptions& options,
                                         archives::Events& events);
// The members stored under any of `names`, in one walk.
archives::ExtractReport ExtractZipMembers(const std::string& path,
                                          const archives::MemberNames& names,
                                          const archives::ExtractOptions& options,
                                          archives::Events& events);

}  // namespace zip

// The ZIP reader: lists and extracts ZIP archives (also behind a self-extractor stub) by
// walking their records from the first byte, without the central directory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archives/common/entry.h"
#include "archives/common/extract_report.h"

namespace zip {

enum class Mode { kList, kExtractAll, kExtractOne };

// A stored name keeps at most this many bytes (the rest is skipped, and the user is told).
inline constexpr std::size_t kNameMax = 255;

// The fields of the local header being handled.
struct Member {
  std::uint8_t flags = 0;   // low byte of the general-purpose flags
  std::uint8_t method = 0;  // low byte of the method
  std::uint16_t time = 0;   // MS-DOS time
  std::uint16_t date = 0;   // MS-DOS date
  std::uint32_t crc = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t uncompressed_size = 0;
  std::uint16_t name_length = 0;
  std::uint16_t extra_length = 0;
  std::int64_t data_offset = 0;  // where the member's data starts in the archive
  std::string name;              // the stored name, at most kNameMax bytes
  bool name_cut = false;         // the stored name was longer than kNameMax
};

struct ZipReader {
  std::string archive_path;
  int fd = -1;
  Mode mode = Mode::kList;
  std::string wanted_name;  // extract one: the stored name to match exactly
  bool self_extractor = false;
  std::uint32_t member_count = 0;
  std::uint64_t total_compressed = 0;
  std::uint64_t total_uncompressed = 0;
  bool overwrite_all = false;
  bool skip_all = false;
  bool listing_valid = true;                  // cleared when the file is no readable ZIP archive
  std::string destination;                    // extraction directory; empty: the current one
  archives::EntryList* entry_list = nullptr;  // where the listing's entries go
  archives::ExtractReport report;             // of the extraction walking now
  Member member;
};

extern ZipReader zip_reader;

// Everything back to its start (tests).
void ResetZipReader();

// Appends one entry per member to `entry_list`, keeps the member count and the totals. 0 when
// the walk reached the end record, 1 when it stopped on an error (reported).
int ListZipArchive(const std::string& path, archives::EntryList& entry_list);
// The same as listing lines.
int ListZipArchive(const std::string& path, std::vector<std::string>& lines);

// The listing line of an entry: "%8u%8u%6u Kb%6u Kb %.2d/%.2d/%.2d %.2d:%.2d %6s %-s" with
// the compressed and the uncompressed size, both in Kb, the date, time, method and name.
std::string FormatListingLine(const archives::Entry& entry);

// Extracts every member below the destination: the members refused or found damaged, and
// whether the walk stopped on an error.
archives::ExtractReport ExtractZipArchive(const std::string& path);

// Extracts the members whose stored name is exactly `name`, with the same report.
archives::ExtractReport ExtractZipMember(const std::string& path, std::string_view name);

}  // namespace zip

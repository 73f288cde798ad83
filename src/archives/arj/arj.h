// The ARJ reader: lists ARJ archives (also behind a self-extracting stub) and extracts
// stored, compressed (methods 1 to 3) and fastest (method 4) members. It never writes ARJ.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archives/common/entry.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/extract_report.h"

namespace arj {

inline constexpr std::size_t kMaxBasicHeaderSize = 2600;
inline constexpr std::size_t kNameBufferSize = 512;  // with its terminating zero
inline constexpr std::size_t kDictionarySize = 26624;
inline constexpr std::size_t kDataBufferSize = 4096;

enum class Mode { kList, kExtractAll, kExtractOne };

// The fields of the local header being walked.
struct MemberHeader {
  std::uint8_t first_header_size = 0;
  std::uint8_t archiver_version = 0;
  std::uint8_t minimum_version = 0;
  std::uint8_t host_os = 0;
  std::uint8_t flags = 0;
  std::uint8_t method = 0;
  std::uint8_t file_type = 0;
  std::uint32_t date_time = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t original_size = 0;
  std::uint32_t file_crc = 0;
  std::uint16_t access_mode = 0;
  std::string name;            // bit 7 cleared when the host OS is not 0
  bool name_too_long = false;  // the stored name did not fit the name buffer
  std::int64_t data_offset = 0;
};

struct ArjState {
  // Set by the caller before a walk.
  bool probe = false;  // the explorer probes a self-extractor: no report when not ARJ

  // Given to the operation.
  archives::ExtractOptions options;
  archives::Events* events = nullptr;  // the operation's questions and reports

  // Left by a walk.
  bool not_arj = false;  // the probe found no ARJ archive
  std::uint32_t member_count = 0;
  std::uint32_t total_uncompressed = 0;
  std::uint32_t total_compressed = 0;
  int error_count = 0;    // members whose CRC did not match
  int header_errors = 0;  // headers found damaged ("Bad header", "Header CRC error!")
  int problems_reported = 0;

  // The walk.
  std::string archive_path;
  int archive_fd = -1;
  std::int64_t archive_size = 0;
  bool read_error = false;  // set by the first failed read; later reads give nothing
  std::int64_t next_header = 0;  // where the walk reads the next local header
  Mode mode = Mode::kList;
  std::string wanted_name;
  bool wanted_found = false;  // the wanted member was in the archive
  bool overwrite_all = false;
  bool skip_all = false;
  MemberHeader header;

  // The current member's compressed data and its bits (most significant bit first).
  std::uint32_t data_left = 0;
  std::size_t data_count = 0;
  std::size_t data_index = 0;
  std::array<std::uint8_t, kDataBufferSize> data_buffer{};
  std::uint32_t bit_buffer = 0;
  int bit_count = 0;
  std::uint64_t bits_used = 0;
  std::uint64_t bits_available = 0;

  // Progress of an extraction.
  std::uint64_t progress_done = 0;
  std::uint64_t progress_total = 0;
  std::uint64_t progress_mark = 0;

  // The target being written.
  int output_fd = -1;
  bool output_text = false;
  bool output_clear_bit7 = false;
  bool write_failed = false;
  std::uint32_t output_crc = 0;
  std::array<std::uint8_t, kDictionarySize> dictionary{};
};

extern ArjState state;

// Closes what a walk left open and clears everything, settings included.
void ResetArjState();

// Appends one entry per member to `entries`. 0 on success, 1 when an error was reported, -1
// when the probe found no ARJ archive.
int ListArjArchive(const std::string& path, archives::EntryList& entries,
                   archives::Events& events);
// The same as listing lines.
int ListArjArchive(const std::string& path, std::vector<std::string>& lines,
                   archives::Events& events);

// "%8u%8u%6u Kb%6u Kb %s %s %-s": the compressed and the uncompressed size, both in Kb, the
// date and time, the method (six characters) and the name.
std::string FormatListingLine(const archives::Entry& entry);

// Extracts every member, or only the member whose stored name equals `member_name`: the
// members refused (silently skipped ones included) or found damaged, and whether the
// archive itself failed.
archives::ExtractReport ExtractArjArchive(const std::string& path,
                                          archives::ExtractOptions options,
                                          archives::Events& events);
archives::ExtractReport ExtractArjMember(const std::string& path, const std::string& member_name,
                                         archives::ExtractOptions options,
                                         archives::Events& events);

}  // namespace arj

// The state of one walk over an ARJ archive: made by each listing or extraction and handed
// to every step of it, so that no two operations share anything.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "archives/arj/arj.h"
#include "archives/common/archive_input.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/member_names.h"
#include "archives/common/replace_question.h"

namespace arj {

inline constexpr std::size_t kMaxBasicHeaderSize = 2600;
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
  // Of a part that continues a member from the previous volume: where it goes in the file.
  std::uint32_t continued_at = 0;
  std::string name;            // bit 7 cleared when the host OS is not 0
  bool name_too_long = false;  // the stored name did not fit the name buffer
  std::int64_t data_offset = 0;
};

struct ArjState {
  ArjState() = default;
  ArjState(const ArjState&) = delete;
  ArjState& operator=(const ArjState&) = delete;
  // Closes what the walk left open.
  ~ArjState();

  // Given to the operation.
  bool probe = false;  // the explorer probes a self-extractor: no report when not ARJ
  archives::ExtractOptions options;
  archives::Events* events = nullptr;  // the operation's questions and reports

  // Left by the walk.
  Summary summary;
  int header_errors = 0;  // headers found damaged (a bad header or its CRC)
  int problems_reported = 0;

  // The walk. `input` is the caller's, or `file` when the walk opened the archive by its path.
  std::string archive_path;
  archives::ArchiveInput* input = nullptr;
  std::optional<archives::FileInput> file;
  int archive_fd = -1;  // the descriptor under `file`
  std::int64_t archive_size = 0;
  bool read_error = false;       // set by the first failed read; later reads give nothing
  std::int64_t next_header = 0;  // where the walk reads the next local header
  Mode mode = Mode::kList;
  archives::MemberNames wanted_names;
  archives::ReplaceQuestion replace;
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

}  // namespace arj

// The TAR subsystem's state: the one open archive (`TarArchive`), the settings the explorer
// owns, and the totals of the last listing. Every TAR operation runs through this record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archives/common/add_options.h"
#include "archives/common/entry.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/extract_report.h"

namespace tar {

inline constexpr std::size_t kBlockSize = 512;
inline constexpr int kBlockingFactor = 20;
inline constexpr std::size_t kRecordSize = kBlockSize * kBlockingFactor;
static_assert(kRecordSize == 10240);

// The smallest file the listing accepts: one record.
inline constexpr std::int64_t kMinimumArchiveSize = static_cast<std::int64_t>(kRecordSize);

// Long-name records and sparse maps come from the archive: their sizes are bounded so that a
// damaged size field cannot ask for an absurd allocation.
inline constexpr std::int64_t kMaxLongNameBytes = 65536;
inline constexpr std::size_t kMaxSparseEntries = 1u << 18;

// Access modes of the archive.
inline constexpr int kModeWrite = 0;
inline constexpr int kModeRead = 1;
inline constexpr int kModeUpdate = 2;

struct MemberStatus {
  std::uint32_t mode = 0;
  std::int64_t size = 0;
  std::int64_t mtime = 0;
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  std::uint32_t device = 0;
};

struct TarArchive {
  std::string path;
  int fd = -1;
  std::vector<std::uint8_t> record;  // the record buffer, sized when the archive is opened
  std::vector<std::uint8_t> transfer;  // whole records read past the record buffer
  std::size_t current = 0;           // offset of the next unconsumed block in `record`
  std::size_t end = 0;               // end of the valid bytes in `record`
  int access_mode = kModeRead;
  bool at_end = false;
  bool start_writing = false;
  std::size_t output_start = 0;
  std::int64_t blocks_passed = 0;
  std::int64_t last_read_bytes = 0;  // bytes of the read that filled the buffer
  const std::uint8_t* held_header = nullptr;
  std::array<std::uint8_t, kBlockSize> holding{};
  std::uint8_t* current_header = nullptr;
  std::int64_t header_bytes = 0;     // blocks taken by the last header, long names included
  std::int64_t extension_bytes = 0;  // sparse extension blocks of the last header
  std::optional<std::string> member_name;
  std::string link_name;
  std::optional<std::string> pending_long_name;
  std::optional<std::string> pending_long_link;
  MemberStatus status;
  int run_read_failures = 0;  // kept across operations
  int record_read_failures = 0;
  bool abandoned = false;  // an allocation was refused: the operation ends without writing
  bool write_failed = false;       // a record could not be written (reported)
  std::int64_t append_offset = -1;  // where an add began writing: the old end-of-archive
};

// One extraction request: its options, the replace choices and the single-member target.
struct ExtractRequest {
  archives::ExtractOptions options;
  bool replace_all = false;
  bool replace_none = false;
  bool single_member = false;
  std::string target;
  std::uint32_t permission_mask = 0777;
  archives::ExtractReport report;
};

// One deletion: the member's byte range once the scan has found it.
struct DeleteRequest {
  std::string target;
  bool found = false;
  std::int64_t prefix_length = 0;
  std::int64_t member_length = 0;
};

struct TarState {
  TarArchive archive;
  // Set when the last listing found the archive unusable or a recovery was declined.
  bool archive_invalid = false;
  int listing_level = 0;
  std::uint32_t entry_count = 0;
  std::uint64_t byte_total = 0;
  archives::EntryList* entries = nullptr;  // where announced entries go
  archives::Events* events = nullptr;       // the running operation's questions and reports
  archives::AddOptions add_options;         // how the running add names what it stores
  ExtractRequest extract;
  DeleteRequest deletion;
};

TarState& State();
// Back to the state of a freshly started process (for tests).
void ResetTarState();

// Resets the archive record for a new operation on `path` (the run-wide failure count stays);
// the operation asks and reports through `events`.
void TarBeginOperation(const std::string& path, archives::Events& events);

}  // namespace tar

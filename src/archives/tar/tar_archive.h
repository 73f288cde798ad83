// One TAR operation's state: the archive it walks (`TarArchive`), what it was asked, and where
// it reports. Each list, extraction, add or deletion makes its own; what must outlast it lives
// in the archive's `archives::Session`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archives/common/add_options.h"
#include "archives/common/archive_input.h"
#include "archives/common/entry.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/extract_report.h"
#include "archives/common/member_names.h"
#include "archives/common/replace_question.h"
#include "archives/common/session.h"
#include "archives/tar/tar_pax.h"

namespace tar {

inline constexpr std::size_t kBlockSize = 512;
inline constexpr int kBlockingFactor = 20;
inline constexpr std::size_t kRecordSize = kBlockSize * kBlockingFactor;
static_assert(kRecordSize == 10240);

// One record: a new archive's size and the least that a deletion leaves. The listing also
// takes shorter archives made of whole blocks.
inline constexpr std::int64_t kMinimumArchiveSize = static_cast<std::int64_t>(kRecordSize);

// Long-name records, extended headers and sparse maps come from the archive: their sizes are
// bounded so that a damaged size field cannot ask for an absurd allocation.
inline constexpr std::int64_t kMaxLongNameBytes = 65536;
inline constexpr std::int64_t kMaxExtendedHeaderBytes = 1 << 20;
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
  TarArchive() = default;
  TarArchive(const TarArchive&) = delete;
  TarArchive& operator=(const TarArchive&) = delete;
  ~TarArchive();  // closes what is still open

  std::string path;
  int fd = -1;  // the archive's file: every write goes there
  // What reads go through while the archive is open (null once closed): the operation's own
  // bytes when it was given some, else `file_input` over `fd`.
  archives::ArchiveInput* input = nullptr;
  archives::ArchiveInput* given_input = nullptr;
  std::optional<archives::FileInput> file_input;
  std::int64_t input_size = 0;         // the bytes an archive opened for reading holds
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
  PaxRecords pending_pax;                 // the 'x' records for the next member
  PaxRecords global_pax;                  // the 'g' records, for every member after them
  std::optional<std::int64_t> pax_mtime;  // the current member's time from its records
  std::optional<PaxSparse> pax_sparse;    // the current member is a sparse file so described
  // A global header came between the current member's own header records and its header:
  // the member's headers are not one run of bytes.
  bool global_inside_header = false;
  MemberStatus status;
  int record_read_failures = 0;
  bool abandoned = false;  // an allocation was refused: the operation ends without writing
  bool write_failed = false;       // a record could not be written (reported)
  std::int64_t append_offset = -1;  // where an add began writing: the old end-of-archive
};

// One extraction request: its options, the replace question and the names of the members
// asked for.
struct ExtractRequest {
  archives::ExtractOptions options;
  archives::ReplaceQuestion replace;
  bool chosen_members = false;     // only the members stored under one of `targets`
  archives::MemberNames targets;
  std::uint32_t permission_mask = 0777;
  archives::ExtractReport report;
  bool member_cut = false;  // the data of the member under way ended with the archive
};

// One deletion: the member's byte range once the scan has found it.
struct DeleteRequest {
  std::string target;
  bool found = false;
  std::int64_t prefix_length = 0;
  std::int64_t member_length = 0;
};

struct Operation {
  // A fresh operation on the archive at `path` (the name its reports give), asking and
  // reporting through `events`.
  Operation(archives::Session& session, const std::string& path, archives::Events& events);

  archives::Session& session;
  archives::Events& events;
  TarArchive archive;
  archives::EntryList* entries = nullptr;  // where announced entries go
  archives::AddOptions add_options;        // how an add names what it stores
  ExtractRequest extract;
  DeleteRequest deletion;
};

}  // namespace tar

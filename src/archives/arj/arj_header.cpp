/*
 * Reads ARJ basic headers. ReadLocalHeader takes the id, size and body at the current archive
 * position, checks the body's CRC, decodes the fixed fields and the name into state.header, skips
 * the extended headers and records where the member's data starts. A wrong id or an oversized size
 * is reported and counted, and then FindArjHeader scans forward for the next offset that
 * IsValidHeaderAt accepts. A CRC mismatch alone is reported and counted, but that header is still
 * decoded and used.
 */
#include "archives/arj/arj_header.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

#include "archives/arj/arj_archive.h"
#include "archives/common/archive_input.h"
#include "engine/crc32.h"

namespace arj {
namespace {

// A header starts with these two id bytes, followed by a little-endian 16-bit body size; together
// they make the four bytes of kIdAndSize.
constexpr std::uint8_t kIdFirst = 0x60;
constexpr std::uint8_t kIdSecond = 0xEA;
constexpr std::size_t kIdAndSize = 4;
constexpr std::size_t kCrcSize = 4;

// Offsets in the basic header.
constexpr std::size_t kFirstHeaderSize = 0;
constexpr std::size_t kArchiverVersion = 1;
constexpr std::size_t kMinimumVersion = 2;
constexpr std::size_t kHostOs = 3;
constexpr std::size_t kFlags = 4;
constexpr std::size_t kMethod = 5;
constexpr std::size_t kFileType = 6;
constexpr std::size_t kDateTime = 8;
constexpr std::size_t kCompressedSize = 12;
constexpr std::size_t kOriginalSize = 16;
constexpr std::size_t kFileCrc = 20;
constexpr std::size_t kAccessMode = 26;
// Present in a header whose first part reaches past it.
constexpr std::size_t kContinuedAt = 30;

// The scan steps by this much; each read also takes room for a whole header that starts at the
// chunk's last offset.
constexpr std::size_t kSearchChunk = 32768;

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Fills as much of the buffer as the file holds from `offset`.
std::size_t ReadAt(ArjState& state, std::int64_t offset, std::uint8_t* buffer, std::size_t count) {
  if (!SeekArchive(state, offset)) return 0;
  return archives::ReadFully(*state.input, buffer, count);
}

// Example: a size of 30 needs 4 + 30 + 4 = 38 bytes available, and the CRC-32 of the 30 body bytes
// must equal the little-endian value right after them.
bool IsValidHeaderAt(const std::uint8_t* p, std::size_t available) {
  if (available < kIdAndSize || p[0] != kIdFirst || p[1] != kIdSecond) return false;
  const std::size_t size = Le16(p + 2);
  if (size == 0 || size > kMaxBasicHeaderSize) return false;
  if (available < kIdAndSize + size + kCrcSize) return false;
  return engine::Crc32(0, p + kIdAndSize, size) == Le32(p + kIdAndSize + size);
}

// Copies the zero-terminated name, bounded by the header's end and the name buffer.
void TakeName(const std::uint8_t* header, std::size_t start, std::size_t end,
              MemberHeader& member) {
  // An unterminated name runs to the header's end.
  std::size_t i = start;
  while (i < end && header[i] != 0) ++i;
  const std::size_t length = i - start;
  const std::size_t kept = std::min(length, kNameBufferSize - 1);
  member.name.assign(reinterpret_cast<const char*>(header + start), kept);
  member.name_too_long = length > kept;
  // For a non-zero host OS each character's top bit is cleared.
  if (member.host_os != 0) {
    for (char& c : member.name) c = static_cast<char>(c & 0x7F);
  }
}

void DecodeFields(const std::uint8_t* header, std::size_t size, MemberHeader& member) {
  // Starts from zeros, so continued_at stays 0 when this header does not carry it.
  member = MemberHeader{};
  member.first_header_size = header[kFirstHeaderSize];
  member.archiver_version = header[kArchiverVersion];
  member.minimum_version = header[kMinimumVersion];
  member.host_os = header[kHostOs];
  member.flags = header[kFlags];
  member.method = header[kMethod];
  member.file_type = header[kFileType];
  member.date_time = Le32(header + kDateTime);
  member.compressed_size = Le32(header + kCompressedSize);
  member.original_size = Le32(header + kOriginalSize);
  member.file_crc = Le32(header + kFileCrc);
  member.access_mode = Le16(header + kAccessMode);
  // Taken only when both the declared first-header size and the real body reach past offset 34.
  if (member.first_header_size >= kContinuedAt + 4 && size >= kContinuedAt + 4)
    member.continued_at = Le32(header + kContinuedAt);
  // The name follows the first header; a first-header size beyond the body gives an empty name.
  const std::size_t name_start = std::min<std::size_t>(member.first_header_size, size);
  TakeName(header, name_start, size, member);
  // The comment that follows the name is not shown; it is only bounded by the header.
}

// Each extended header is a 2-byte size, a body and a 4-byte CRC, and a size of 0 ends the list.
// Bodies are skipped unread and unchecked.
bool SkipExtendedHeaders(ArjState& state) {
  for (;;) {
    std::array<std::uint8_t, 2> size_bytes{};
    if (!ReadArchive(state, size_bytes.data(), size_bytes.size())) return false;
    const std::uint16_t size = Le16(size_bytes.data());
    if (size == 0) return true;
    if (!SeekArchive(state, ArchivePosition(state) + size + kCrcSize)) return false;
  }
}

}  // namespace

std::int64_t FindArjHeader(ArjState& state, std::int64_t first, std::int64_t last) {
  std::array<std::uint8_t, kSearchChunk + kIdAndSize + kMaxBasicHeaderSize + kCrcSize>
      search_buffer;  // filled by each read before it is looked at
  for (std::int64_t start = first; start <= last; start += kSearchChunk) {
    const std::size_t available = ReadAt(state, start, search_buffer.data(), search_buffer.size());
    // Offsets stop at the chunk or at `last`; the next read starts at start + kSearchChunk, so the
    // overlap is read twice but tested once.
    for (std::size_t i = 0; i < kSearchChunk && start + static_cast<std::int64_t>(i) <= last; ++i) {
      // Fewer than four bytes left means the file has ended, so no later offset can hold a header.
      if (i + kIdAndSize > available) return -1;
      if (IsValidHeaderAt(search_buffer.data() + i, available - i))
        return start + static_cast<std::int64_t>(i);
    }
  }
  return -1;
}

HeaderResult ReadLocalHeader(ArjState& state) {
  for (;;) {
    // Once a read has failed, no further header is trusted.
    if (state.read_error) return HeaderResult::kEnd;
    const std::int64_t position = ArchivePosition(state);
    std::array<std::uint8_t, kIdAndSize> start{};
    if (!ReadArchive(state, start.data(), start.size())) return HeaderResult::kEnd;
    const std::size_t size = Le16(start.data() + 2);
    // A size of 0 passes here and ends the archive below.
    if (start[0] != kIdFirst || start[1] != kIdSecond || size > kMaxBasicHeaderSize) {
      ReportArj(state, {.code = archives::ProblemCode::kArjBadHeader, .path = state.archive_path});
      ++state.header_errors;
      // Nothing in a damaged header says where the next one is: look for it.
      const std::int64_t next = FindArjHeader(state, position + 1, state.archive_size - 2);
      if (next < 0 || !SeekArchive(state, next)) return HeaderResult::kEnd;
      continue;
    }
    if (size == 0) return HeaderResult::kEnd;
    std::array<std::uint8_t, kMaxBasicHeaderSize + kCrcSize> header_buffer{};
    if (!ReadArchive(state, header_buffer.data(), size + kCrcSize)) return HeaderResult::kEnd;
    if (engine::Crc32(0, header_buffer.data(), size) != Le32(header_buffer.data() + size)) {
      ReportArj(state, {.code = archives::ProblemCode::kArjHeaderCrc, .path = state.archive_path});
      ++state.header_errors;
    }
    // A header shorter than its fixed fields reads zeros for the missing ones.
    std::fill_n(header_buffer.data() + size, kCrcSize, 0);
    DecodeFields(header_buffer.data(), size, state.header);
    if (!SkipExtendedHeaders(state)) return HeaderResult::kEnd;
    // The member's data begins after the extended headers.
    state.header.data_offset = ArchivePosition(state);
    return HeaderResult::kMember;
  }
}

}  // namespace arj

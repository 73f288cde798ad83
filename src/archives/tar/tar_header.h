// The 512-byte header block: field offsets, numeric fields, the checksum, and the reading
// and writing of headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "archives/tar/tar_archive.h"
#include "platform/files.h"

namespace tar {

// Field offsets and widths inside a header block.
inline constexpr std::size_t kNameOffset = 0;
inline constexpr std::size_t kNameWidth = 100;
inline constexpr std::size_t kModeOffset = 100;
inline constexpr std::size_t kUidOffset = 108;
inline constexpr std::size_t kGidOffset = 116;
inline constexpr std::size_t kSizeOffset = 124;
inline constexpr std::size_t kMtimeOffset = 136;
inline constexpr std::size_t kChecksumOffset = 148;
inline constexpr std::size_t kChecksumWidth = 8;
inline constexpr std::size_t kTypeflagOffset = 156;
inline constexpr std::size_t kLinknameOffset = 157;
inline constexpr std::size_t kLinknameWidth = 100;
inline constexpr std::size_t kMagicOffset = 257;
inline constexpr std::size_t kDevMajorOffset = 329;
inline constexpr std::size_t kDevMinorOffset = 337;
inline constexpr std::size_t kSparseOffset = 386;
inline constexpr std::size_t kSparseEntries = 4;
inline constexpr std::size_t kIsExtendedOffset = 482;
inline constexpr std::size_t kSparseEntryWidth = 24;
inline constexpr std::size_t kExtensionEntries = 21;
inline constexpr std::size_t kExtensionFlagOffset = 504;
static_assert(kSparseOffset + kSparseEntries * kSparseEntryWidth == kIsExtendedOffset);
static_assert(kExtensionEntries * kSparseEntryWidth == kExtensionFlagOffset);

// Field widths as the numeric routines take them: 8 for the small fields, 13 for the 12-byte
// ones (the parse may look at the first byte of the next field).
inline constexpr int kSmallWidth = 8;
inline constexpr int kWideWidth = 13;

// Writes `value` in octal: position width-1 untouched, width-2 a space, digits right to left
// from width-3, spaces to the left. A value too large for the digits is written in the
// base-256 form (first byte 0x80) over the whole field.
void ToOctalField(std::uint64_t value, int width, std::uint8_t* field);
// Reads an octal field (or a base-256 one); -1 when it holds something else.
std::int64_t FromOctalField(int width, const std::uint8_t* field);

// The byte sums of a header without its checksum bytes.
void HeaderSums(const std::uint8_t* header, std::int64_t& unsigned_sum, std::int64_t& signed_sum);
// Fills the checksum field of a header that is otherwise complete.
void WriteChecksum(std::uint8_t* header);

// 1 valid header, 0 invalid block, 2 end-of-archive block, -1 no more data.
int TarReadHeader(Operation& op);
// Fills the member status (mode, mtime, owner, device) from the header.
void TarDecodeHeader(Operation& op, const std::uint8_t* header, bool want_owner);

// Writers (creation and adding).
std::uint8_t* TarStartHeader(Operation& op, const std::string& name,
                             const files::FileStatus& status);
void TarFinishHeader(Operation& op, std::uint8_t* header);
void TarWriteLongName(Operation& op, const std::string& name);

inline char Typeflag(const std::uint8_t* header) {
  return static_cast<char>(header[kTypeflagOffset]);
}
// Sparse extension blocks follow only an old-GNU sparse header; elsewhere these bytes belong
// to other fields (the ustar name prefix) and say nothing about the blocks that follow.
inline bool IsExtended(const std::uint8_t* header) {
  return Typeflag(header) == 'S' && header[kIsExtendedOffset] != 0;
}

}  // namespace tar

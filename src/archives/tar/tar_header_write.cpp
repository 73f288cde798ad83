/*
 * Writes the headers of members being added. TarStartHeader works out the stored name and, for a
 * name of 100 or more characters, first writes an 'L' record holding it. It then zeroes a block,
 * fills the name and numeric fields, and copies the same values into `ar.status`. The caller
 * completes the block and passes it to TarFinishHeader, which writes the checksum, hands the block
 * on and, when listing is on, announces the entry.
 */
#include <algorithm>
#include <cstring>

#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_header.h"
#include "archives/tar/tar_list.h"
#include "archives/tar/tar_record.h"
#include "archives/tar/tar_unique_name.h"

namespace tar {
namespace {

// The name field keeps at most 99 characters plus a NUL, so a name of 100 or more goes into a
// long-name record.
constexpr std::size_t kLongNameThreshold = 100;
constexpr std::size_t kStoredNameChars = kNameWidth - 1;

// The name under which a dropped path is stored, by the add's two options.
std::string StoredName(const Operation& op, const std::string& name, bool is_directory) {
  const archives::AddOptions& options = op.add_options;
  std::string result = name;
  if (!options.keep_drive) {
    // A drive prefix goes first, then leading slashes: "C:/a/b" becomes "a/b", and a name of only
    // slashes becomes empty.
    if (result.size() >= 2 && result[1] == ':') result.erase(0, 2);
    const std::size_t first = result.find_first_not_of('/');
    result.erase(0, first == std::string::npos ? result.size() : first);
  }
  if (!options.keep_directories && !is_directory) {
    const std::size_t cut = result.rfind('/');
    if (cut != std::string::npos) result.erase(0, cut + 1);
  }
  if (!is_directory) result = MakeUniqueName(op.entries, result);
  return result;
}

}  // namespace

std::uint8_t* TarStartHeader(Operation& op, const std::string& name,
                             const files::FileStatus& status) {
  TarArchive& ar = op.archive;
  ar.pax_mtime.reset();  // the time is the one this header holds
  ar.member_name = StoredName(op, name, status.is_directory);
  const std::string& stored = *ar.member_name;
  if (stored.size() >= kLongNameThreshold) TarWriteLongName(op, stored);

  std::uint8_t* b = TarNextBlock(op);
  if (b == nullptr) return nullptr;
  std::memset(b, 0, kBlockSize);
  // The name is cut to 99 bytes. The block was zeroed, so byte 99 stays NUL.
  std::memcpy(b + kNameOffset, stored.data(), std::min(stored.size(), kStoredNameChars));
  ToOctalField(status.mode, kSmallWidth, b + kModeOffset);
  ToOctalField(status.owner, kSmallWidth, b + kUidOffset);
  ToOctalField(status.group, kSmallWidth, b + kGidOffset);
  ToOctalField(static_cast<std::uint64_t>(status.size), kWideWidth, b + kSizeOffset);
  // A negative time is written as 0, while `ar.status.mtime` below keeps the original value.
  ToOctalField(static_cast<std::uint64_t>(std::max<std::int64_t>(status.modify_time, 0)),
               kWideWidth, b + kMtimeOffset);
  ar.status.mode = status.mode;
  ar.status.size = status.size;
  ar.status.mtime = status.modify_time;
  ar.status.uid = status.owner;
  ar.status.gid = status.group;
  return b;
}

void TarFinishHeader(Operation& op, std::uint8_t* header) {
  WriteChecksum(header);
  TarUseBlock(op, header);
  if (op.session.listing_level != 0) {
    op.archive.current_header = header;
    TarAnnounceEntry(op);
  }
}

void TarWriteLongName(Operation& op, const std::string& name) {
  // Counts the terminating NUL: a 120-character name gives size 121.
  std::size_t length = name.size() + 1;
  std::uint8_t* b = TarNextBlock(op);
  if (b == nullptr) return;
  std::memset(b, 0, kBlockSize);
  ToOctalField(0, kSmallWidth, b + kModeOffset);
  ToOctalField(0, kSmallWidth, b + kUidOffset);
  ToOctalField(0, kSmallWidth, b + kGidOffset);
  ToOctalField(length, kWideWidth, b + kSizeOffset);
  ToOctalField(0, kWideWidth, b + kMtimeOffset);
  b[kTypeflagOffset] = 'L';
  WriteChecksum(b);
  TarUseBlock(op, b);

  const char* text = name.c_str();  // the NUL travels with it
  for (;;) {
    b = TarNextBlock(op);
    if (b == nullptr) return;
    // The bytes left before the record ends. When the name needs more, this space is filled and
    // used up, and the loop goes on in the next block.
    const auto space = static_cast<std::size_t>(TarRecordEnd(op) - b);
    if (length <= space) break;
    std::memcpy(b, text, space);
    TarUseBlock(op, b + space - 1);
    text += space;
    length -= space;
  }
  std::memcpy(b, text, length);
  // Zeroes what follows the name up to the record's end.
  std::memset(b + length, 0, static_cast<std::size_t>(TarRecordEnd(op) - b) - length);
  TarUseBlock(op, b + length - 1);
}

}  // namespace tar

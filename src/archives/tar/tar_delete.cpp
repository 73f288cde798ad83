#include "archives/tar/tar_delete.h"

#include <array>
#include <cstdio>

#include "archives/common/path_beside.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_header.h"
#include "archives/tar/tar_record.h"
#include "archives/tar/tar_scan.h"
#include "platform/files.h"

namespace tar {
namespace {

constexpr std::size_t kCopyPiece = 16384;
constexpr int kCopyPermission = 0600;

std::int64_t RoundUpToBlock(std::int64_t size) {
  const auto block = static_cast<std::int64_t>(kBlockSize);
  return (size + block - 1) / block * block;
}

void DeleteScanMember(Operation& op) {
  TarArchive& ar = op.archive;
  DeleteRequest& r = op.deletion;
  std::uint8_t* header = ar.current_header;
  // The archive offset of this header, from the record layer's own position: blocks that the
  // scan passed over as invalid are counted too.
  const std::int64_t header_offset =
      ar.blocks_passed * static_cast<std::int64_t>(kBlockSize) +
      static_cast<std::int64_t>(ar.current);
  const std::int64_t header_bytes = ar.header_bytes;
  TarHoldHeader(op, header);
  TarUseBlock(op, header);
  TarDecodeHeader(op, header, true);
  const bool extended = IsExtended(header);
  if (ar.member_name.value_or(std::string()) != r.target) {
    if (extended) TarSkipExtensionBlocks(op);
    TarSkipMember(op, ar.status.size);
    TarHoldHeader(op, nullptr);
    return;
  }
  // A global header amid the member's own headers stays, and the member's records around it
  // cannot go without it: such a member is not deleted.
  if (!ar.global_inside_header) {
    r.found = true;
    r.prefix_length = header_offset - (header_bytes - static_cast<std::int64_t>(kBlockSize));
    r.member_length = RoundUpToBlock(ar.status.size) + header_bytes;
    if (extended) {
      TarSkipExtensionBlocks(op);
      r.member_length += ar.extension_bytes;
    }
  }
  TarHoldHeader(op, nullptr);
  // Nothing more to learn: the scan ends here.
  ar.current = ar.end;
  ar.at_end = true;
}

// Copies `count` bytes (all that is left when negative); false on a failed read or write.
bool CopyBytes(int source, int dest, std::int64_t count) {
  std::array<char, kCopyPiece> piece{};
  while (count != 0) {
    const std::size_t want =
        count > 0 && count < static_cast<std::int64_t>(kCopyPiece) ? static_cast<std::size_t>(count)
                                                                   : kCopyPiece;
    const long n = files::Read(source, piece.data(), want);
    if (n < 0) return false;
    if (n == 0) return true;
    if (files::Write(dest, piece.data(), static_cast<std::size_t>(n)) != n) return false;
    if (count > 0) count -= n;
  }
  return true;
}

bool PadToMinimum(int dest) {
  const std::int64_t length = files::Seek(dest, 0, SEEK_END);
  if (length < 0) return false;
  std::array<char, kBlockSize> zeros{};
  for (std::int64_t at = length; at < kMinimumArchiveSize;) {
    const std::int64_t piece = std::min<std::int64_t>(kMinimumArchiveSize - at, kBlockSize);
    if (files::Write(dest, zeros.data(), static_cast<std::size_t>(piece)) != piece) return false;
    at += piece;
  }
  return true;
}

// Writes the archive without the member's range into a new file beside it, whose name goes
// into `copy_path` (empty when none was created); the copy reaches the disk before it may
// replace the archive.
bool WriteCopy(const DeleteRequest& r, const std::string& archive_path, std::string& copy_path) {
  copy_path.clear();
  const int source = files::OpenRead(archive_path);
  if (source < 0) return false;
  const int dest = files::CreateUnique(archives::PathBeside(archive_path, kDeletionCopyName),
                                       kCopyPermission, copy_path);
  if (dest < 0) {
    files::Close(source);
    return false;
  }
  const std::int64_t resume = r.prefix_length + r.member_length;
  bool ok = CopyBytes(source, dest, r.prefix_length) &&
            files::Seek(source, resume, SEEK_SET) == resume && CopyBytes(source, dest, -1) &&
            PadToMinimum(dest) && files::Flush(dest);
  files::Close(source);
  if (files::Close(dest) != 0) ok = false;
  return ok;
}

// Scans the operation's archive for the first member named `member_name`; true when found,
// its range then in the operation's deletion request.
bool Locate(Operation& op, const std::string& member_name) {
  op.deletion.target = member_name;
  if (!op.session.archive_invalid) TarScanArchive(op, DeleteScanMember);
  TarCleanup(op);
  return !op.session.archive_invalid && op.deletion.found && !op.archive.abandoned;
}

}  // namespace

std::optional<MemberRange> TarLocateMember(archives::Session& session,
                                           archives::ArchiveInput& input,
                                           const std::string& archive_name,
                                           const std::string& member_name,
                                           archives::Events& events) {
  Operation op(session, archive_name, events);
  op.archive.given_input = &input;
  if (!Locate(op, member_name)) return std::nullopt;
  return MemberRange{op.deletion.prefix_length, op.deletion.member_length};
}

int TarDeleteMember(archives::Session& session, const std::string& archive_path,
                    const std::string& member_name, archives::Events& events) {
  Operation op(session, archive_path, events);
  if (!Locate(op, member_name)) return 0;

  // Only the copy made here is ever removed: a file of the same name may be the user's.
  std::string copy_path;
  if (!WriteCopy(op.deletion, archive_path, copy_path)) {
    if (!copy_path.empty()) files::Remove(copy_path);
    return 0;
  }
  // One rename replaces the archive: a failure leaves the old one in place.
  if (!files::Rename(copy_path, archive_path)) {
    files::Remove(copy_path);
    return 0;
  }
  files::FlushFolderOf(archive_path);
  return 1;
}

}  // namespace tar

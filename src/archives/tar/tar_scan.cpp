/*
 * Walks a tar archive header by header. TarScanArchive opens the archive and reads one header
 * status at a time. It hands each valid header to the callback, which must consume that member's
 * data, for instance with TarSkipMember. A status of 0 is a block that holds no readable header, 1
 * is a valid header, and any other status ends the walk. TarSkipMember and TarSkipExtensionBlocks
 * consume blocks through TarNextBlock and TarUseBlock on the same operation.
 */
#include "archives/tar/tar_scan.h"

#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_header.h"
#include "archives/tar/tar_messages.h"
#include "archives/tar/tar_record.h"

namespace tar {
namespace {

// Marks that no status has been read yet, so a bad first block can be told apart from damage after
// a member.
constexpr int kNothingRead = 3;

}  // namespace

ScanResult TarScanArchive(Operation& op, TarMemberCallback callback) {
  TarArchive& ar = op.archive;
  ScanResult result;
  result.opened = TarOpenArchive(op, kModeRead) == 0;
  int previous = kNothingRead;
  for (;;) {
    const int status = TarReadHeader(op);
    if (status == 0) {
      TarUseBlock(op, ar.current_header);
      // A first block that holds no header means the file is not taken as an archive: the scan
      // stops and marks the session's archive invalid.
      if (previous == kNothingRead) {
        TarReport(op, {.code = archives::ProblemCode::kTarScanNotValid});
        op.session.archive_invalid = true;
        return result;
      }
      // Only the first bad block after a member counts. For example, statuses 1, 0, 0, 1 add one
      // stretch, not two.
      if (previous == 1) ++result.damaged_stretches;
    } else if (status == 1) {
      callback(op);
    } else {
      // Status 2 has its block consumed before the walk ends; every other ending status leaves its
      // block unused.
      if (status == 2) TarUseBlock(op, ar.current_header);
      break;
    }
    previous = status;
  }
  TarCloseArchive(op);
  return result;
}

int TarSkipMember(Operation& op, std::int64_t size) {
  while (size >= 1) {
    std::uint8_t* b = TarNextBlock(op);
    if (b == nullptr) {
      TarAskRecovery(op);
      return 0;
    }
    // Whole runs of blocks at once: the buffer holds them contiguously.
    const std::int64_t available = TarRecordEnd(op) - b;
    const std::int64_t take = size < available ? size : available;
    // Rounds up to whole blocks: a take of 1 to kBlockSize bytes is one block, and kBlockSize + 1
    // is two.
    const std::int64_t blocks = (take + static_cast<std::int64_t>(kBlockSize) - 1) /
                                static_cast<std::int64_t>(kBlockSize);
    // TarUseBlock gets the last block of the run, so the whole run is used in one call.
    TarUseBlock(op, b + (blocks - 1) * static_cast<std::int64_t>(kBlockSize));
    // Size can drop below zero by the padding of the last block, which ends the loop.
    size -= blocks * static_cast<std::int64_t>(kBlockSize);
    // Whole records of data are passed over without reading them.
    const auto record = static_cast<std::int64_t>(kRecordSize);
    // size / record is 0 when less than a record remains, so only whole records are passed over;
    // the count passed is what is subtracted.
    size -= TarPassRecords(op, size / record) * record;
  }
  return 1;
}

void TarSkipExtensionBlocks(Operation& op) {
  TarArchive& ar = op.archive;
  ar.extension_bytes = 0;
  for (;;) {
    std::uint8_t* b = TarNextBlock(op);
    if (b == nullptr) break;
    ar.extension_bytes += static_cast<std::int64_t>(kBlockSize);
    // Each block's flag says whether another follows. A missing block (the archive's end) also
    // stops the loop.
    const bool more = b[kExtensionFlagOffset] != 0;
    TarUseBlock(op, b);
    if (!more) break;
  }
}

}  // namespace tar

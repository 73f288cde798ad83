// Walking an archive member by member.
#pragma once

#include <cstdint>

#include "archives/tar/tar_archive.h"

namespace tar {

// Called once per valid header; it consumes the header and everything of its member.
using TarMemberCallback = void (*)(Operation& op);

struct ScanResult {
  bool opened = false;  // false after the report that the archive cannot be opened
  // Damaged stretches passed over: blocks after a member that hold no readable header (the
  // members they held are lost).
  int damaged_stretches = 0;
};

// Opens the operation's archive for reading and calls `callback` per member.
ScanResult TarScanArchive(Operation& op, TarMemberCallback callback);
// Passes over `size` bytes of member data: 1, or 0 when the data ended early (the recovery
// question has then been asked).
int TarSkipMember(Operation& op, std::int64_t size);
// Consumes the sparse extension blocks of the current header; their bytes go to
// `TarArchive::extension_bytes`.
void TarSkipExtensionBlocks(Operation& op);

}  // namespace tar

// The reports of the TAR subsystem, each made of three text parts, and the question asked when
// an archive ends inside a member: all go to the running operation's events.
#pragma once

#include <string_view>

#include "archives/tar/tar_archive.h"

namespace tar {

// Texts reported by more than one operation.
inline constexpr std::string_view kNoMemoryText = "I can't allocate memory ! ";
inline constexpr std::string_view kNotValidTarText = " It 's not a valid TAR archive";

// The archive's own faults.
void TarReportArchiveFault(Operation& op, std::string_view first, std::string_view second,
                           std::string_view third);
// Faults of the file system and the runtime.
void TarReportSystemFault(Operation& op, std::string_view first, std::string_view second,
                          std::string_view third);
// The recovery question. Yes clears the session's `archive_invalid`, No sets it. True when Yes.
bool TarAskRecovery(Operation& op);

}  // namespace tar

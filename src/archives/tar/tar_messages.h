// The reports of the TAR subsystem and the question asked when an archive ends inside a
// member: all go to the running operation's events.
#pragma once

#include "archives/tar/tar_archive.h"

namespace tar {

// Hands `problem` to the running operation's events.
void TarReport(Operation& op, const archives::Problem& problem);
// The recovery question. Yes clears the session's `archive_invalid`, No sets it. True when Yes.
bool TarAskRecovery(Operation& op);

}  // namespace tar

/*
 * Hands TAR problems to the operation's events and records the answer to the recovery question as
 * the session's archive validity.
 */
#include "archives/tar/tar_messages.h"

#include "archives/tar/tar_archive.h"

namespace tar {

void TarReport(Operation& op, const archives::Problem& problem) { op.events.Report(problem); }

bool TarAskRecovery(Operation& op) {
  const bool recover = op.events.AskRecover();
  op.session.archive_invalid = !recover;
  return recover;
}

}  // namespace tar

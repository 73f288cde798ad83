#include "archives/tar/tar_messages.h"

#include <string>

#include "archives/tar/tar_archive.h"

namespace tar {
namespace {

void Report(Operation& op, archives::ProblemKind kind, std::string_view first,
            std::string_view second, std::string_view third) {
  op.events.Report(
      archives::Problem{kind, std::string(first), std::string(second), std::string(third)});
}

}  // namespace

void TarReportArchiveFault(Operation& op, std::string_view first, std::string_view second,
                           std::string_view third) {
  Report(op, archives::ProblemKind::kTarArchiveFault, first, second, third);
}

void TarReportSystemFault(Operation& op, std::string_view first, std::string_view second,
                          std::string_view third) {
  Report(op, archives::ProblemKind::kTarSystemFault, first, second, third);
}

bool TarAskRecovery(Operation& op) {
  const bool recover = op.events.AskRecover();
  op.session.archive_invalid = !recover;
  return recover;
}

}  // namespace tar

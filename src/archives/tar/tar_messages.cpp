#include "archives/tar/tar_messages.h"

#include <string>

#include "archives/tar/tar_archive.h"

namespace tar {
namespace {

void Report(archives::ProblemKind kind, std::string_view first, std::string_view second,
            std::string_view third) {
  State().events->Report(
      archives::Problem{kind, std::string(first), std::string(second), std::string(third)});
}

}  // namespace

void TarReportArchiveFault(std::string_view first, std::string_view second,
                           std::string_view third) {
  Report(archives::ProblemKind::kTarArchiveFault, first, second, third);
}

void TarReportSystemFault(std::string_view first, std::string_view second,
                          std::string_view third) {
  Report(archives::ProblemKind::kTarSystemFault, first, second, third);
}

bool TarAskRecovery() {
  const bool recover = State().events->AskRecover();
  State().archive_invalid = !recover;
  return recover;
}

}  // namespace tar

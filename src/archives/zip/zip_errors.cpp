#include <string>

#include "archives/zip/zip_internal.h"

namespace zip {

namespace {

// Told after the members being extracted on other threads are told.
void Report(ZipWalk& walk, const archives::Problem& problem) {
  if (walk.pipeline != nullptr) {
    walk.pipeline->Report(walk, problem);
  } else {
    walk.events.Report(problem);
  }
}

}  // namespace

void ReportArchiveFault(ZipWalk& walk, std::string_view text) {
  Report(walk, {archives::ProblemKind::kZipArchiveFault, std::string(text), walk.archive_path,
                std::string()});
}

void ReportMemberFault(ZipWalk& walk, std::string_view member_name, std::string_view text) {
  Report(walk, {archives::ProblemKind::kZipMemberFault, std::string(member_name), std::string(text),
                std::string()});
}

}  // namespace zip

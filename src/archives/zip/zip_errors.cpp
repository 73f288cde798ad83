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

void ReportArchiveFault(ZipWalk& walk, archives::ProblemCode code) {
  Report(walk, {.code = code, .path = walk.archive_path});
}

void ReportMemberFault(ZipWalk& walk, const std::string& member_name, archives::ProblemCode code,
                       safe_name::Refusal refusal) {
  Report(walk, {.code = code, .member = member_name, .refusal = refusal});
}

}  // namespace zip

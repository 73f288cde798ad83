#include "archives/zip/zip_internal.h"

namespace zip {

void ReportArchiveFault(ZipWalk& walk, archives::ProblemCode code) {
  walk.events.Report({.code = code, .path = walk.archive_path});
}

void ReportMemberFault(ZipWalk& walk, const std::string& member_name, archives::ProblemCode code,
                       safe_name::Refusal refusal) {
  walk.events.Report({.code = code, .member = member_name, .refusal = refusal});
}

}  // namespace zip

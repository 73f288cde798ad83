#include <string>

#include "archives/zip/zip_internal.h"

namespace zip {

void ReportArchiveFault(ZipWalk& walk, std::string_view text) {
  walk.events.Report({archives::ProblemKind::kZipArchiveFault, std::string(text), walk.archive_path,
                      std::string()});
}

void ReportMemberFault(ZipWalk& walk, std::string_view member_name, std::string_view text) {
  walk.events.Report({archives::ProblemKind::kZipMemberFault, std::string(member_name),
                      std::string(text), std::string()});
}

}  // namespace zip

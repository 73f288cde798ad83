// Extraction: members become files and directories below the current directory.
#pragma once

#include <string>

#include "archives/common/extract_report.h"

namespace tar {

// Every member. Nothing happens while `archive_invalid` is set (the report says the archive
// failed). The report counts the members refused or found damaged.
archives::ExtractReport TarExtractAll(const std::string& archive_path);
// Every member whose full stored name is `member_name`, with the same report.
archives::ExtractReport TarExtractMember(const std::string& archive_path,
                                         const std::string& member_name);

}  // namespace tar

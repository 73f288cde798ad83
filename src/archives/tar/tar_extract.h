// Extraction: members become files and directories below the options' destination.
#pragma once

#include <string>

#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/extract_report.h"

namespace tar {

// Every member. Nothing happens while `archive_invalid` is set (the report says the archive
// failed). The report counts the members refused or found damaged.
archives::ExtractReport TarExtractAll(const std::string& archive_path,
                                      archives::ExtractOptions options, archives::Events& events);
// Every member whose full stored name is `member_name`, with the same report.
archives::ExtractReport TarExtractMember(const std::string& archive_path,
                                         const std::string& member_name,
                                         archives::ExtractOptions options,
                                         archives::Events& events);

}  // namespace tar

// Extraction: members become files and directories below the options' destination.
#pragma once

#include <string>

#include "archives/common/archive_input.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/extract_report.h"
#include "archives/common/member_names.h"
#include "archives/common/session.h"

namespace tar {

// Every member. Nothing happens while the session's `archive_invalid` is set (the report says
// the archive failed). The report counts the members refused or found damaged.
archives::ExtractReport TarExtractAll(archives::Session& session, const std::string& archive_path,
                                      archives::ExtractOptions options, archives::Events& events);
// The same over the bytes of `input`, the reports naming it `archive_name`.
archives::ExtractReport TarExtractAll(archives::Session& session, archives::ArchiveInput& input,
                                      const std::string& archive_name,
                                      archives::ExtractOptions options, archives::Events& events);
// Every member whose full stored name is `member_name`, with the same report.
archives::ExtractReport TarExtractMember(archives::Session& session,
                                         const std::string& archive_path,
                                         const std::string& member_name,
                                         archives::ExtractOptions options,
                                         archives::Events& events);
// Every member stored under one of `names`, in one walk, with the same report.
archives::ExtractReport TarExtractMembers(archives::Session& session,
                                          const std::string& archive_path,
                                          const archives::MemberNames& names,
                                          archives::ExtractOptions options,
                                          archives::Events& events);
archives::ExtractReport TarExtractMember(archives::Session& session, archives::ArchiveInput& input,
                                         const std::string& archive_name,
                                         const std::string& member_name,
                                         archives::ExtractOptions options,
                                         archives::Events& events);

}  // namespace tar

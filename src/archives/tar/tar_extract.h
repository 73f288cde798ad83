// Extraction: members become files and directories below the current directory.
#pragma once

#include <string>

namespace tar {

// Every member. Nothing happens while `archive_invalid` is set.
void TarExtractAll(const std::string& archive_path);
// Every member whose full stored name is `member_name`.
void TarExtractMember(const std::string& archive_path, const std::string& member_name);

}  // namespace tar

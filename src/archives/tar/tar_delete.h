// Deleting one member: the archive is copied without the member's bytes, and the copy
// replaces the archive in one rename.
#pragma once

#include <string>

#include "archives/common/events.h"

namespace tar {

// The name of the copy, in the archive's own folder so that the final rename is atomic; when
// that name is taken, the copy is made as "ttw~~tar~1.tmp", "ttw~~tar~2.tmp", ...
inline constexpr const char* kDeletionCopyName = "ttw~~tar.tmp";

// 1 when the first member named `member_name` was removed, 0 otherwise (archive unchanged).
int TarDeleteMember(const std::string& archive_path, const std::string& member_name,
                    archives::Events& events);

}  // namespace tar

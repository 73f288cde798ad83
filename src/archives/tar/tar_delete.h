// Deleting one member: the archive is copied without the member's bytes, and the copy
// replaces the archive in one rename.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "archives/common/archive_input.h"
#include "archives/common/events.h"
#include "archives/common/session.h"

namespace tar {

// The name of the copy, in the archive's own folder so that the final rename is atomic; when
// that name is taken, the copy is made as "ttw~~tar~1.tmp", "ttw~~tar~2.tmp", ...
inline constexpr const char* kDeletionCopyName = "ttw~~tar.tmp";

// The bytes a deletion removes: the member's headers (long names included) and its data.
struct MemberRange {
  std::int64_t offset = 0;
  std::int64_t length = 0;
};

// 1 when the first member named `member_name` was removed, 0 otherwise (archive unchanged).
int TarDeleteMember(archives::Session& session, const std::string& archive_path,
                    const std::string& member_name, archives::Events& events);
// The range the deletion of `member_name` would remove from the bytes of `input` (the reports
// naming it `archive_name`); none when no such member can be removed.
std::optional<MemberRange> TarLocateMember(archives::Session& session,
                                           archives::ArchiveInput& input,
                                           const std::string& archive_name,
                                           const std::string& member_name,
                                           archives::Events& events);

}  // namespace tar

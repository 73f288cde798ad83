// The date and time of a member: an MS-DOS date and time in local time, except for archives
// made on UNIX, which store a UNIX time.
#pragma once

#include <cstdint>

#include "archives/arj/arj_state.h"

namespace arj {

inline constexpr std::uint8_t kHostUnix = 2;

using MemberDate = archives::EntryTime;

MemberDate DecodeMemberDate(const MemberHeader& header);

// Seconds since 1970 UTC, for the file times of the extracted member; -1 when a DOS date
// cannot be represented.
std::int64_t MemberTimestamp(const MemberHeader& header);

}  // namespace arj

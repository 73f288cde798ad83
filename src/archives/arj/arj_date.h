// The date and time of a member: an MS-DOS date and time in local time, except for archives
// made on UNIX, which store a UNIX time.
#pragma once

#include <cstdint>

#include "archives/arj/arj.h"

namespace arj {

inline constexpr std::uint8_t kHostUnix = 2;

struct MemberDate {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

MemberDate DecodeMemberDate(const MemberHeader& header);

// Seconds since 1970 UTC, for the file times of the extracted member.
std::int64_t MemberTimestamp(const MemberHeader& header);

}  // namespace arj

// The local calendar of a UNIX time, for the formats that store local dates (ZIP, ARJ).
#pragma once

#include <cstdint>
#include <ctime>

namespace archives {

// Fills `calendar` with the local time of `seconds` (since 1970 UTC) in a record of the
// caller's: std::localtime's is shared by every thread on POSIX systems (the Windows runtime
// keeps one per thread). False when the time has no local calendar.
bool LocalCalendar(std::int64_t seconds, std::tm& calendar);

}  // namespace archives

// The MS-DOS date and time that ZIP and ARJ store: two 16-bit fields in local time, to two
// seconds.
#pragma once

#include <cstdint>

#include "archives/common/entry.h"

namespace archives {

// The calendar fields as stored (a damaged field gives an impossible month or day as it is).
EntryTime DecodeDosDateTime(std::uint16_t date, std::uint16_t time);

// Seconds since 1970 UTC of a local calendar time; -1 when the runtime cannot represent it.
std::int64_t LocalTimeSeconds(const EntryTime& local);

}  // namespace archives

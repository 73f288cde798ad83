/*
 * Splits the packed MS-DOS date and time into calendar fields, and turns a local calendar time
 * into UNIX seconds through the C runtime.
 */
#include "archives/common/dos_time.h"

#include <ctime>

namespace archives {

EntryTime DecodeDosDateTime(std::uint16_t date, std::uint16_t time) {
  EntryTime fields;
  // Bits 15 to 9 count years from 1980, so date 0x5A21 gives year 2025, month 1, day 1.
  fields.year = 1980 + (date >> 9);
  fields.month = (date >> 5) & 0x0F;
  fields.day = date & 0x1F;
  fields.hour = time >> 11;
  fields.minute = (time >> 5) & 0x3F;
  // The field stores half the seconds, so 29 gives 58.
  fields.second = 2 * (time & 0x1F);
  return fields;
}

std::int64_t LocalTimeSeconds(const EntryTime& local) {
  std::tm calendar{};
  calendar.tm_year = local.year - 1900;
  calendar.tm_mon = local.month - 1;
  calendar.tm_mday = local.day;
  calendar.tm_hour = local.hour;
  calendar.tm_min = local.minute;
  calendar.tm_sec = local.second;
  calendar.tm_isdst = -1;  // the member's own season decides
  return static_cast<std::int64_t>(std::mktime(&calendar));
}

}  // namespace archives

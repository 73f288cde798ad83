/*
 * Turns a member's stored date_time into a calendar date and into seconds since 1970. The host
 * system recorded in the header decides the meaning: UNIX archives store a UNIX time, all others
 * an MS-DOS date and time.
 */
#include "archives/arj/arj_date.h"

#include <ctime>

#include "archives/common/local_calendar.h"
#include "archives/common/dos_time.h"

namespace arj {
namespace {

MemberDate FromCalendar(const std::tm& calendar) {
  MemberDate date;
  date.year = calendar.tm_year + 1900;
  date.month = calendar.tm_mon + 1;
  date.day = calendar.tm_mday;
  date.hour = calendar.tm_hour;
  date.minute = calendar.tm_min;
  date.second = calendar.tm_sec;
  return date;
}

}  // namespace

MemberDate DecodeMemberDate(const MemberHeader& header) {
  if (header.host_os == kHostUnix) {
    std::tm calendar{};
    // A UNIX time the local calendar cannot convert gives a default-constructed date.
    return archives::LocalCalendar(header.date_time, calendar) ? FromCalendar(calendar)
                                                               : MemberDate{};
  }
  // The high 16 bits hold the DOS date and the low 16 bits the time.
  return archives::DecodeDosDateTime(static_cast<std::uint16_t>(header.date_time >> 16),
                                     static_cast<std::uint16_t>(header.date_time & 0xFFFF));
}

std::int64_t MemberTimestamp(const MemberHeader& header) {
  // A UNIX time is already seconds since 1970 and needs no conversion.
  if (header.host_os == kHostUnix) return header.date_time;
  return archives::LocalTimeSeconds(DecodeMemberDate(header));
}

}  // namespace arj

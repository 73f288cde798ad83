#include "archives/arj/arj_date.h"

#include <ctime>

#include "archives/common/local_calendar.h"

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
    return archives::LocalCalendar(header.date_time, calendar) ? FromCalendar(calendar)
                                                               : MemberDate{};
  }
  const std::uint32_t time = header.date_time & 0xFFFF;
  const std::uint32_t day = header.date_time >> 16;
  MemberDate date;
  date.year = 1980 + static_cast<int>(day >> 9);
  date.month = static_cast<int>((day >> 5) & 0x0F);
  date.day = static_cast<int>(day & 0x1F);
  date.hour = static_cast<int>(time >> 11);
  date.minute = static_cast<int>((time >> 5) & 0x3F);
  date.second = 2 * static_cast<int>(time & 0x1F);
  return date;
}

std::int64_t MemberTimestamp(const MemberHeader& header) {
  if (header.host_os == kHostUnix) return header.date_time;
  const MemberDate date = DecodeMemberDate(header);
  std::tm calendar{};
  calendar.tm_year = date.year - 1900;
  calendar.tm_mon = date.month - 1;
  calendar.tm_mday = date.day;
  calendar.tm_hour = date.hour;
  calendar.tm_min = date.minute;
  calendar.tm_sec = date.second;
  calendar.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&calendar));
}

}  // namespace arj

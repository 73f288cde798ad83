#include <array>
#include <cinttypes>
#include <cstdio>
#include <iterator>

#include "archives/common/dos_time.h"
#include "archives/zip/zip_fields.h"
#include "archives/zip/zip_internal.h"

namespace zip {
namespace {

// The columns before the name; a number wider than its column widens it.
constexpr char kColumnsFormat[] =
    "%8" PRIu64 "%8" PRIu64 "%6" PRIu64 " Kb%6" PRIu64 " Kb %.2d/%.2d/%.2d %.2d:%.2d %6s ";
// Two sizes and two Kb counts of 20 digits at most, date, time, method and the blanks.
constexpr std::size_t kColumnsBufferSize = 4 * 20 + 48;

std::uint64_t KbRoundedUp(std::uint64_t bytes) {
  return bytes / 1024 + (bytes % 1024 != 0);
}

}  // namespace

// Six characters, as the listing's method column is wide.
std::string MethodName(const archives::Entry& entry) {
  static constexpr char kNames[][7] = {"stored", "shrink", "reduce", "reduce", "reduce",
                                       "reduce", "Implod", "Tokeni", "deflat"};
  if (entry.enciphered) return "crypte";
  if (entry.method >= 0 && static_cast<std::size_t>(entry.method) < std::size(kNames))
    return kNames[static_cast<std::size_t>(entry.method)];
  return "unknow";
}

archives::Entry EntryOf(const Member& member) {
  archives::Entry entry;
  entry.name = member.name;
  entry.size = member.uncompressed_size;
  entry.packed = member.compressed_size;
  entry.time = archives::DecodeDosDateTime(member.date, member.time);
  entry.method = member.method;
  entry.enciphered = (member.flags & kFlagEnciphered) != 0;
  if (!member.name.empty() && member.name.back() == '/')
    entry.kind = archives::EntryKind::kDirectory;
  return entry;
}

std::string FormatListingLine(const archives::Entry& entry) {
  std::array<char, kColumnsBufferSize> columns{};
  std::snprintf(columns.data(), columns.size(), kColumnsFormat, entry.packed, entry.size,
                KbRoundedUp(entry.packed), KbRoundedUp(entry.size), entry.time.day,
                entry.time.month, entry.time.year % 100, entry.time.hour, entry.time.minute,
                MethodName(entry).c_str());
  return columns.data() + entry.name;
}

std::string FormatListingLine(const Member& member) {
  return FormatListingLine(EntryOf(member));
}

}  // namespace zip

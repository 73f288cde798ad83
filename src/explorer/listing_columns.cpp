#include "explorer/listing_columns.h"

#include <array>
#include <cstdio>

namespace explorer {
namespace {

constexpr std::size_t kSizeWidth = 8;
constexpr std::size_t kKbWidth = 6;
constexpr std::size_t kMethodWidth = 6;
constexpr const char* kKbUnit = " Kb";

// Appends `value` right-aligned in `width`. Only a column that comes after another can touch
// it: that one gets a blank when its number fills or overflows its width.
void AppendNumber(std::string& text, std::uint64_t value, std::size_t width, bool after_column) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) {
    text.append(width - digits.size(), ' ');
  } else if (after_column) {
    text += ' ';
  }
  text += digits;
}

// Kb rounded up, in 64 bits: a member of any size has its count.
void AppendKb(std::string& text, std::uint64_t bytes) {
  AppendNumber(text, bytes / 1024 + (bytes % 1024 != 0), kKbWidth, true);
  text += kKbUnit;
}

// " dd/mm/yy hh:mm": the year's last two digits, also for a year before 0.
void AppendDate(std::string& text, const archives::EntryTime& t) {
  std::array<char, 64> date{};
  std::snprintf(date.data(), date.size(), " %.2d/%.2d/%.2d %.2d:%.2d", t.day, t.month,
                ((t.year % 100) + 100) % 100, t.hour, t.minute);
  text += date.data();
}

}  // namespace

std::string SizeColumns(const archives::ArchiveFormat& format, const archives::Entry& entry) {
  std::string text;
  if (format.has_packed_sizes) AppendNumber(text, entry.packed, kSizeWidth, false);
  AppendNumber(text, entry.size, kSizeWidth, !text.empty());
  return text;
}

std::string InfoColumns(const archives::ArchiveFormat& format, const archives::Entry& entry) {
  std::string text;
  if (format.has_packed_sizes) AppendKb(text, entry.packed);
  AppendKb(text, entry.size);
  AppendDate(text, entry.time);
  if (format.method_name != nullptr) {
    const std::string method = format.method_name(entry);
    text += ' ';
    if (method.size() < kMethodWidth) text.append(kMethodWidth - method.size(), ' ');
    text += method;
  }
  text += ' ';
  return text;
}

std::string ListingLine(const archives::ArchiveFormat& format, const archives::Entry& entry) {
  return SizeColumns(format, entry) + InfoColumns(format, entry) + entry.name;
}

}  // namespace explorer

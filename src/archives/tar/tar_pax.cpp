#include "archives/tar/tar_pax.h"

#include <cstddef>
#include <limits>
#include <utility>

namespace tar {
namespace {

// The largest value that one more decimal digit cannot carry past the 64-bit range.
constexpr std::int64_t kLargestBeforeADigit = (std::numeric_limits<std::int64_t>::max() - 9) / 10;

// Decimal digits as a non-negative number; none when anything else is there or it overflows.
std::optional<std::int64_t> Decimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9' || value > kLargestBeforeADigit) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "[-]seconds[.fraction]" as whole seconds, rounded down as the time itself is.
std::optional<std::int64_t> Seconds(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t dot = text.find('.');
  const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  const std::optional<std::int64_t> whole = Decimal(text.substr(0, dot));
  if (!whole || fraction.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  if (!negative) return whole;
  const bool below = fraction.find_first_not_of('0') != std::string_view::npos;
  return -*whole - (below ? 1 : 0);
}

// A stored name ends at its first NUL, as a header field does.
std::string Name(std::string_view value) {
  return std::string(value.substr(0, value.find('\0')));
}

template <typename T>
void Take(std::optional<T>& target, bool forget, std::optional<T> parsed) {
  if (forget)
    target.reset();
  else if (parsed)
    target = std::move(parsed);
}

void TakeRecord(std::string_view key, std::string_view value, bool global, PaxRecords& records) {
  const bool forget = value.empty();
  if (key == "path")
    Take(records.path, forget && global, std::optional<std::string>(Name(value)));
  else if (key == "linkpath")
    Take(records.linkpath, forget && global, std::optional<std::string>(Name(value)));
  else if (key == "size")
    Take(records.size, forget, Decimal(value));
  else if (key == "mtime")
    Take(records.mtime, forget, Seconds(value));
}

}  // namespace

void ParsePaxRecords(std::string_view data, bool global, PaxRecords& records) {
  while (!data.empty()) {
    const std::size_t space = data.find(' ');
    if (space == std::string_view::npos) return;
    const std::optional<std::int64_t> length = Decimal(data.substr(0, space));
    if (!length || *length <= static_cast<std::int64_t>(space) + 1 ||
        *length > static_cast<std::int64_t>(data.size()))
      return;
    const auto size = static_cast<std::size_t>(*length);
    if (data[size - 1] != '\n') return;
    const std::string_view record = data.substr(space + 1, size - space - 2);
    const std::size_t equals = record.find('=');
    if (equals == std::string_view::npos) return;
    TakeRecord(record.substr(0, equals), record.substr(equals + 1), global, records);
    data.remove_prefix(size);
  }
}

}  // namespace tar

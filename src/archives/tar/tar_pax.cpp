/*
 * Parses the data of a pax extended header record by record into PaxRecords. Each record's decimal
 * length counts the whole record, newline included, and the key before '=' chooses a path,
 * linkpath, size, mtime or GNU.sparse field; other keys are passed over. A parsed value replaces
 * an earlier one only when it parses. Sparse records reach PaxSparse only from a member's own
 * header, building an offset/count map either pair by pair or from one comma list.
 */
#include "archives/tar/tar_pax.h"

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace tar {
namespace {

// The largest value that one more decimal digit cannot carry past the 64-bit range.
constexpr std::int64_t kLargestBeforeADigit = (std::numeric_limits<std::int64_t>::max() - 9) / 10;

// Decimal digits as a non-negative number; none when anything else is there or it overflows.
std::optional<std::int64_t> Decimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    // The check comes before each digit is added, so 9,223,372,036,854,775,799 is the largest
    // value that parses.
    if (c < '0' || c > '9' || value > kLargestBeforeADigit) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "[-]seconds[.fraction]" as whole seconds, rounded down as the time itself is.
std::optional<std::int64_t> Seconds(std::string_view text) {
  // Negative times round toward minus infinity: "-1.5" gives -2, "-1.0" gives -1 and "1.9" gives
  // 1. A lone "-" or an empty text parses to nothing.
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t dot = text.find('.');
  const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  const std::optional<std::int64_t> whole = Decimal(text.substr(0, dot));
  // The fraction may be empty, so "5." gives 5, but it may hold only digits.
  if (!whole || fraction.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  if (!negative) return whole;
  const bool below = fraction.find_first_not_of('0') != std::string_view::npos;
  return -*whole - (below ? 1 : 0);
}

// A stored name ends at its first NUL, as a header field does.
std::string Name(std::string_view value) {
  // "a\0b" gives "a"; a value without a NUL is kept whole.
  return std::string(value.substr(0, value.find('\0')));
}

template <typename T>
void Take(std::optional<T>& target, bool forget, std::optional<T> parsed) {
  if (forget)
    target.reset();
  else if (parsed)
    target = std::move(parsed);
}

// "offset,count,offset,count..." as regions.
bool TakeSparseMap(std::string_view list, std::vector<SparseRegion>& map) {
  // "0,512,4096,100" gives the regions {0,512} and {4096,100}. An empty number, as in "0,,1", or
  // an odd count fails, and regions are appended only after every number has parsed.
  std::vector<std::int64_t> numbers;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::optional<std::int64_t> number = Decimal(list.substr(0, comma));
    if (!number) return false;
    numbers.push_back(*number);
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  if (numbers.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < numbers.size(); i += 2) map.push_back({numbers[i], numbers[i + 1]});
  return true;
}

// Records whose key starts with "GNU.sparse.": what a sparse member is and where its data goes.
void TakeSparseRecord(std::string_view key, std::string_view value, PaxSparse& sparse) {
  // present is set for any GNU.sparse key, even one that is not known here.
  sparse.present = true;
  const std::optional<std::int64_t> number = Decimal(value);
  auto take_number = [&](std::optional<std::int64_t>& target) {
    if (number)
      target = number;
    else
      sparse.damaged = true;
  };
  if (key == "name") {
    sparse.name = Name(value);
  } else if (key == "size" || key == "realsize") {
    take_number(sparse.real_size);
  } else if (key == "major") {
    take_number(sparse.major);
  } else if (key == "minor") {
    take_number(sparse.minor);
  } else if (key == "offset") {
    sparse.map_given = true;
    if (number)
      sparse.map.push_back({*number, -1});
    else
      sparse.damaged = true;
  } else if (key == "numbytes") {
    // Each count follows its offset.
    if (number && !sparse.map.empty() && sparse.map.back().count < 0)
      sparse.map.back().count = *number;
    else
      sparse.damaged = true;
  } else if (key == "map") {
    sparse.map_given = true;
    // A map record replaces any regions that earlier offset and numbytes records built.
    sparse.map.clear();
    if (!TakeSparseMap(value, sparse.map)) sparse.damaged = true;
  }
}

void TakeRecord(std::string_view key, std::string_view value, bool global, PaxRecords& records) {
  constexpr std::string_view kSparsePrefix = "GNU.sparse.";
  if (key.substr(0, kSparsePrefix.size()) == kSparsePrefix) {
    // A sparse map describes one member's data: a global one would describe nothing.
    if (!global) TakeSparseRecord(key.substr(kSparsePrefix.size()), value, records.sparse);
    return;
  }
  // An empty path or linkpath is forgotten only in a global header; a member's own empty one stays
  // as an empty name. An empty size or mtime parses to nothing and resets the value in either kind
  // of header.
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

// For "11 path=ab\n" the space is at 2, the length is 11, byte 10 is the newline, and the record
// is "path=ab".
void ParsePaxRecords(std::string_view data, bool global, PaxRecords& records) {
  while (!data.empty()) {
    const std::size_t space = data.find(' ');
    if (space == std::string_view::npos) return;
    const std::optional<std::int64_t> length = Decimal(data.substr(0, space));
    // The length must go past the digits and the space, so the record holds at least its newline,
    // and it may not run beyond the data.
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

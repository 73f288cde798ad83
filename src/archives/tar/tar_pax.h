// Extended headers ('x' for the next member, 'g' for every member after it): records of the
// form "<length> <key>=<value>\n". The reader keeps the records that change what a member is
// (its name, link name, size and time) and passes over the others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tar {

struct PaxRecords {
  std::optional<std::string> path;
  std::optional<std::string> linkpath;
  std::optional<std::int64_t> size;
  std::optional<std::int64_t> mtime;  // whole seconds since 1970
};

// Reads the records of an extended header's data into `records`, each over the value it held.
// A malformed record ends the reading (the records before it count); a value that cannot be
// used leaves its key as it was. An empty value forgets a global record or a number; a
// member's own empty name is its name (the header's name is no longer its own).
void ParsePaxRecords(std::string_view data, bool global, PaxRecords& records);

// The value of `key` as the member takes it: the next member's own record, else the global one.
template <typename T>
std::optional<T> PaxValue(const std::optional<T>& own, const std::optional<T>& global) {
  return own ? own : global;
}

}  // namespace tar

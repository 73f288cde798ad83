// Extended headers ('x' for the next member, 'g' for every member after it): records of the
// form "<length> <key>=<value>\n". The reader keeps the records that change what a member is
// (its name, link name, size and time, and GNU's description of a sparse file) and passes
// over the others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tar {

// One stretch of a sparse file that the archive holds: `count` bytes at `offset`.
struct SparseRegion {
  std::int64_t offset = 0;
  std::int64_t count = 0;
};

// GNU's records of a sparse member (formats 0.0, 0.1 and 1.0): the header names a stand-in
// and the data holds only the regions of the file (behind the map itself in format 1.0).
struct PaxSparse {
  bool present = false;                   // some GNU.sparse record was there
  std::optional<std::string> name;        // the member's real name
  std::optional<std::int64_t> real_size;  // the whole file's length
  std::optional<std::int64_t> major;
  std::optional<std::int64_t> minor;
  std::vector<SparseRegion> map;  // 0.0's offset and numbytes records, 0.1's map record
  bool map_given = false;         // 0.0 and 0.1: the map is in the records
  bool damaged = false;           // a record that cannot be read
};

struct PaxRecords {
  std::optional<std::string> path;
  std::optional<std::string> linkpath;
  std::optional<std::int64_t> size;
  std::optional<std::int64_t> mtime;  // whole seconds since 1970
  PaxSparse sparse;                   // a member's own only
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

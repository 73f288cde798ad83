/*
 * Finds a name for a new member that no shown entry already has, by trying the suffixes ~1, ~2 and
 * so on in turn.
 */
#include "archives/tar/tar_unique_name.h"

#include <array>
#include <cstdio>

namespace tar {
namespace {

bool ListShows(const archives::EntryList& entries, const std::string& candidate) {
  for (const archives::Entry& entry : entries) {
    if (entry.name == candidate) return true;
  }
  return false;
}

}  // namespace

std::string MakeUniqueName(const archives::EntryList* entries, const std::string& name) {
  if (entries == nullptr) return name;
  std::string candidate = name;
  // Each candidate is checked against the whole list. For example, with "a" and "a~1" listed, the
  // result is "a~2".
  for (unsigned n = 1; ListShows(*entries, candidate); ++n) {
    std::array<char, 16> suffix{};
    std::snprintf(suffix.data(), suffix.size(), "~%u", n);
    candidate = name + suffix.data();
  }
  return candidate;
}

}  // namespace tar

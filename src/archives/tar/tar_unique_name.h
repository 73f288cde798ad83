// New members never take a name that the explorer's entry list already shows.
#pragma once

#include <string>

#include "archives/common/entry.h"

namespace tar {

// `name`, or `name` with the first free suffix "~1", "~2", ... against `entries` (none: `name`).
std::string MakeUniqueName(const archives::EntryList* entries, const std::string& name);

}  // namespace tar

// New members never take a name that the explorer's entry list already shows.
#pragma once

#include <string>

namespace tar {

// `name`, or `name` with the first free suffix "~1", "~2", ... against the entry list.
std::string MakeUniqueName(const std::string& name);

}  // namespace tar

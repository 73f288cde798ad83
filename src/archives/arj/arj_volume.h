// The names of a multi-volume archive's files: the first keeps its own name, the next ones
// take the extensions .a01 to .a99, then .100 to .999.
#pragma once

#include <string>

namespace arj {

// The volume after the one at `path` (".arj" or any other extension: ".a01"; ".a07": ".a08";
// ".a99": ".100"), in the case of the letter of its extension; empty after ".999".
std::string NextVolumePath(const std::string& path);

}  // namespace arj

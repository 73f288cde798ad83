// The smallest archives that name files: one stored (uncompressed) member per name, built
// byte by byte so that any name at all can be stored, however hostile.
#pragma once

#include <string>
#include <vector>

namespace hostile {

struct StoredMember {
  std::string name;
  std::string data;
};

// An ARJ archive: main header, one local header (method 0, binary, MS-DOS host) per member,
// the end-of-archive header.
std::string StoredArj(const std::vector<StoredMember>& members);

}  // namespace hostile

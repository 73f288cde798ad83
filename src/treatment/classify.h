// Classification of a file by its first bytes.
#pragma once

#include <string>
#include <string_view>

namespace treatment {

// ".tgz" for the five compressed-file signatures (1F 8B, 1F 9E, 1F 9D, 1F 1E, 1F A0),
// ".zip" for "PK" 03 04, ".arj" for 60 EA, ".spt" for "SP26", otherwise empty. A path that
// cannot be opened or read (a directory, for instance) gives no type; bytes past the end of
// a short file match nothing.
std::string_view ClassifyByMagic(const std::string& path);

// The same on bytes already read (at most the first four are looked at).
std::string_view ClassifyBytes(std::string_view first_bytes);

}  // namespace treatment

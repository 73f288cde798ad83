// Finding the first header of an ARJ archive and reading its local headers.
#pragma once

#include <cstdint>

namespace arj {

// The main header is looked for up to this offset, so that a self-extractor's stub is
// stepped over.
inline constexpr std::int64_t kHeaderSearchLimit = 25000;

// The offset of the first valid header (id, size of at most 2600 bytes, matching CRC)
// starting at an offset from `first` to `last`, or -1. Reads past the end are not errors.
std::int64_t FindArjHeader(std::int64_t first, std::int64_t last);

enum class HeaderResult { kMember, kEnd };

// Reads the header at the archive position into state.header, with its reports ("Bad header",
// "Header CRC error!"). After a bad header the walk picks up at the next valid header.
// kEnd at the end-of-archive header, at the end of the file, or after a read error.
HeaderResult ReadLocalHeader();

}  // namespace arj

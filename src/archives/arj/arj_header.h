// Finding the first header of an ARJ archive and reading its local headers.
#pragma once

#include <cstdint>

#include "archives/arj/arj_state.h"

namespace arj {

// Flags of a local header about volumes: the member goes on in the next volume; this part
// goes on from the previous one (and says where it belongs in the file).
inline constexpr std::uint8_t kFlagContinuedInNextVolume = 0x04;
inline constexpr std::uint8_t kFlagContinuesPreviousVolume = 0x08;

// The offset of the first valid header (id, size of at most 2600 bytes, matching CRC)
// starting at an offset from `first` to `last`, or -1. Reads past the end are not errors.
std::int64_t FindArjHeader(ArjState& state, std::int64_t first, std::int64_t last);

enum class HeaderResult { kMember, kEnd };

// Reads the header at the archive position into state.header, reporting a bad header or a
// header CRC error. After a bad header the walk picks up at the next valid header.
// kEnd at the end-of-archive header, at the end of the file, or after a read error.
HeaderResult ReadLocalHeader(ArjState& state);

}  // namespace arj

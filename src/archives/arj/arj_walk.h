// The sequential walk over an archive's headers, shared by the listing and the extraction.
#pragma once

#include <string>

namespace arj {

// Clears the answers and counts, opens the archive, finds and reads the main header.
// False (after its report, or silently setting not_arj when probing) when there is none.
bool BeginArjWalk(const std::string& path);

// Reads the next local header into state.header, after the previous member's data.
// False at the end of the archive or after a read error.
bool NextArjMember();

void EndArjWalk();

}  // namespace arj

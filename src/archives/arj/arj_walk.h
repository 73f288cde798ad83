// The sequential walk over an archive's headers, shared by the listing and the extraction.
#pragma once

#include "archives/arj/arj_state.h"

namespace arj {

// Clears the answers and counts, readies the archive (state.input, or the file at
// state.archive_path), finds and reads the main header. False (after its report, or silently
// setting summary.not_arj when probing) when there is none.
bool BeginArjWalk(ArjState& state);

// Reads the next local header into state.header, after the previous member's data.
// False at the end of the archive or after a read error.
bool NextArjMember(ArjState& state);

void EndArjWalk(ArjState& state);

}  // namespace arj

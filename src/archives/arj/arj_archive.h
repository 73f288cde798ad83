// The archive stream of a walk (open, read with the sticky error flag, seek) and the reports
// of the ARJ reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archives/arj/arj_state.h"

namespace arj {


// Readies the archive for the walk: the caller's input as it is, or else the file at
// state.archive_path, opened; reports it and returns false on failure.
bool OpenArjArchive(ArjState& state);
// Closes the file the walk opened, if it did.
void CloseArjArchive(ArjState& state);

// Reads exactly `count` bytes. A short read reports the read error once and sets the
// error flag; from then on every read fails at once.
bool ReadArchive(ArjState& state, void* buffer, std::size_t count);
bool SeekArchive(ArjState& state, std::int64_t offset);
std::int64_t ArchivePosition(ArjState& state);

// A report to the operation's events, counted in the state.
void ReportArj(ArjState& state, const archives::Problem& problem);

}  // namespace arj

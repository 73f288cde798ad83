// The archive stream of a walk (open, read with the sticky error flag, seek) and the reports
// of the ARJ reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archives/arj/arj_state.h"

namespace arj {

inline constexpr const char* kReadErrorText = "Can't read file or unexpected end of file";

// Readies the archive for the walk: the caller's input as it is, or else the file at
// state.archive_path, opened; shows "Can't open :" and returns false on failure.
bool OpenArjArchive(ArjState& state);
// Closes the file the walk opened, if it did.
void CloseArjArchive(ArjState& state);

// Reads exactly `count` bytes. A short read reports the read error once and sets the
// error flag; from then on every read fails at once.
bool ReadArchive(ArjState& state, void* buffer, std::size_t count);
bool SeekArchive(ArjState& state, std::int64_t offset);
std::int64_t ArchivePosition(ArjState& state);

// A report to the operation's events: the text, then the argument (which may be empty).
void ReportArjError(ArjState& state, std::string_view text, std::string_view argument);
// The report of an enciphered member.
void ReportEncryptedMember(ArjState& state, std::string_view member_name);

}  // namespace arj

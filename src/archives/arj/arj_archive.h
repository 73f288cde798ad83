// The archive stream of a walk (open, read with the sticky error flag, seek) and the reports
// of the ARJ reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace arj {

inline constexpr const char* kReadErrorText = "Can't read file or unexpected end of file";

// Opens the archive for the walk; shows "Can't open :" and returns false on failure.
bool OpenArjArchive(const std::string& path);
void CloseArjArchive();

// Reads exactly `count` bytes. A short read reports the read error once and sets the
// error flag; from then on every read fails at once.
bool ReadArchive(void* buffer, std::size_t count);
bool SeekArchive(std::int64_t offset);
std::int64_t ArchivePosition();

// A report to the operation's events: the text, then the argument (which may be empty).
void ReportArjError(std::string_view text, std::string_view argument);
// The report of an enciphered member.
void ReportEncryptedMember(std::string_view member_name);

}  // namespace arj

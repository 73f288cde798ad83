// Our own private-profile (INI) engine, with the semantics of the Windows profile API as
// the system relies on them. Used by the Linux host; on Windows the real API serves.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace profile {

// The value of `key` in `section` of the INI text, or nothing when either is missing.
// Names compare without case; blanks around names and values are dropped, and one pair of
// matching quotes around a value is removed.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// The platform's integer reader: blanks, an optional sign, then leading decimal digits;
// anything else yields 0.
int ParseInt(std::string_view value);

// The INI text after setting `key` in `section` to `value` (blanks around it dropped): an
// existing key keeps its place and the case of its name, a new key goes after the last line
// of its section, a new section goes at the end. Every other line is kept as it was. Lines
// end in CR LF, as the Windows API writes them.
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value);

// File-level operations: a missing or unreadable file reads as empty; a key with an empty
// value reads as the default integer; trailing blanks of a default text are dropped; a write
// goes to a temporary file in the same folder that then replaces the old file in one rename.
std::string GetString(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view default_value);
int GetInt(const std::string& path, std::string_view section, std::string_view key,
           int default_value);
bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view value);

}  // namespace profile

// Stored names as UTF-8, the text the platform's file calls take (the Windows build runs
// with the UTF-8 code page).
#pragma once

#include <cstdint>
#include <string_view>

#include "archives/zip/zip_reader.h"

namespace zip {

// The system a central directory entry was made on (the high byte of "version made by"); a
// local header does not tell it.
inline constexpr int kHostUnknown = -1;
inline constexpr int kHostUnix = 3;
inline constexpr int kHostMac = 19;  // the Unix-based one

inline bool UnixMade(int host) { return host == kHostUnix || host == kHostMac; }

// Sets the member's name and name_cut from its stored bytes: the Unicode-path extra field
// when its CRC-32 matches the stored bytes, the stored bytes themselves when flag bit 11
// says they are UTF-8 or when a Unix system made them and they are valid UTF-8, else the
// stored bytes read as code page 437. At most kNameMax stored bytes are kept (a zero byte
// ends the name).
void SetMemberName(Member& member, std::string_view stored, int host, std::string_view extra);

// Well-formed UTF-8 (overlong forms, surrogates and code points past U+10FFFF refused).
bool IsUtf8(std::string_view text);

}  // namespace zip

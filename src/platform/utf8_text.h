// Names are held as UTF-8 bytes; the windowed face draws them with the system's UTF-16 calls,
// and text columns are counted in characters, not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8_text {

// The UTF-16 form of `utf8`; each byte that starts no valid sequence (a stray continuation,
// a cut, overlong or surrogate sequence, a value past U+10FFFF) becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);

// The number of characters `utf8` shows: its code points, each invalid byte counted as one.
std::size_t CharacterCount(std::string_view utf8);

}  // namespace utf8_text

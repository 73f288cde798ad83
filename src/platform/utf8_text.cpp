/*
 * Decodes UTF-8 one sequence at a time with DecodeAt. ToUtf16 and CharacterCount both step through
 * the text with it, so they agree that each invalid byte counts as one unit.
 */
#include "platform/utf8_text.h"

namespace utf8_text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes taken: 1 for an invalid byte
};

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The code point at `at`, or the replacement for the one byte there.
Decoded DecodeAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  // The lead byte's high bits give the sequence length and its payload bits; a stray continuation
  // byte or a lead of 0xF8 or above is rejected.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  // A sequence cut off by the end of the text is rejected before any byte past the end is read.
  if (text.size() - at < length) return {kReplacement, 1};
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[at + k]);
    if (!IsContinuation(byte)) return {kReplacement, 1};
    value = (value << 6) | (byte & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // `smallest` rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it becomes
  // U+FFFD.
  if (value < smallest || surrogate || value > 0x10FFFF) return {kReplacement, 1};
  return {value, length};
}

}  // namespace

std::u16string ToUtf16(std::string_view utf8) {
  std::u16string wide;
  // Never more UTF-16 units than input bytes: a 4-byte sequence gives only 2 units.
  wide.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Decoded d = DecodeAt(utf8, at);
    at += d.length;
    if (d.code_point < 0x10000) {
      wide.push_back(static_cast<char16_t>(d.code_point));
    } else {
      // U+1F600 gives above = 0xF600, so the pair is 0xD800+0x3D = 0xD83D and then 0xDC00+0x200 =
      // 0xDE00.
      const char32_t above = d.code_point - 0x10000;
      wide.push_back(static_cast<char16_t>(0xD800 + (above >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + (above & 0x3FF)));
    }
  }
  return wide;
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < utf8.size(); ++count) at += DecodeAt(utf8, at).length;
  return count;
}

}  // namespace utf8_text

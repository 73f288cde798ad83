/*
 * Turns a member's stored name bytes into the UTF-8 name the reader uses. SetMemberName first
 * tries a Unicode-path extra field whose CRC-32 matches the stored bytes. Next it takes the stored
 * bytes as UTF-8 when flag bit 11 says so, or when a Unix system made them and they pass IsUtf8.
 * Otherwise it maps each byte through the code page 437 table, and CutUtf8 keeps every cut to
 * kNameMax on a character boundary.
 */
#include "archives/zip/zip_names.h"

#include <optional>
#include <string>

#include "archives/zip/zip_fields.h"
#include "engine/crc32.h"

namespace zip {
namespace {

constexpr std::uint8_t kUnicodePathVersion = 1;

// Code page 437 from 0x80 on, as code points (0x00-0x7F are ASCII).
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Encodes one code point in one to three bytes, enough for any char16_t value the table holds;
// U+20AC, for example, becomes E2 82 AC.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string FromCp437(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    // Bytes below 0x80 pass through and the rest index the table from 0x80, so each input byte
    // yields exactly one character.
    AppendUtf8(text, b < 0x80 ? char32_t{b} : char32_t{kCp437High[b - 0x80]});
  }
  return text;
}

// Bytes in a sequence that starts with `lead`; 0 for a byte no sequence starts with.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only start an overlong two-byte form, and F5 and
  // above would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// `text` cut to at most `limit` bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The name that the Unicode-path extra field gives, when it belongs to these stored bytes.
std::optional<std::string_view> UnicodePath(std::string_view stored, std::string_view extra) {
  const std::optional<std::string_view> field = FindExtraField(extra, kUnicodePathExtra);
  // The field holds a version byte, a little-endian CRC-32 of the stored name and then the name,
  // so fewer than five bytes cannot hold it.
  if (!field || field->size() < 5) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(field->data());
  if (bytes[0] != kUnicodePathVersion) return std::nullopt;
  // The CRC covers all stored bytes, before any cut, so a field written for some other stored name
  // is ignored.
  if (Le32(bytes + 1) != engine::Crc32(0, stored.data(), stored.size())) return std::nullopt;
  const std::string_view name = field->substr(5);
  if (!IsUtf8(name)) return std::nullopt;
  return name;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    // These checks narrow the second byte: after E0 and F0 it rules out overlong forms, after ED
    // surrogates, and after F4 code points past U+10FFFF.
    const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
      return false;
    i += length;
  }
  return true;
}

void SetMemberName(Member& member, std::string_view stored, int host, std::string_view extra) {
  member.name_cut = stored.size() > kNameMax;
  if (const std::optional<std::string_view> unicode = UnicodePath(stored, extra)) {
    const std::string_view name = CutUtf8(*unicode, kNameMax);
    member.name = std::string(name.substr(0, name.find('\0')));
    return;
  }
  // The kept bytes end at kNameMax or at the first zero byte. CutUtf8 then steps back from that
  // length so the UTF-8 reading keeps whole characters. The code page 437 reading uses all kept
  // bytes, since each one is a character.
  std::string_view kept = stored.substr(0, kNameMax);
  kept = kept.substr(0, kept.find('\0'));
  const std::string_view utf8 = CutUtf8(stored, kept.size());
  if ((member.flags & kFlagUtf8Name) || (UnixMade(host) && IsUtf8(utf8))) {
    member.name = std::string(utf8);
  } else {
    member.name = FromCp437(kept);
  }
}

}  // namespace zip

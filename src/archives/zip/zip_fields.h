// Little-endian fields of ZIP records, the extra fields that follow a name, and exact reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archives/common/archive_input.h"

namespace zip {

inline constexpr std::uint32_t kLocalHeader = 0x04034B50;     // "PK" 03 04
inline constexpr std::uint32_t kCentralEntry = 0x02014B50;    // "PK" 01 02
inline constexpr std::uint32_t kEndOfDirectory = 0x06054B50;  // "PK" 05 06
inline constexpr std::uint32_t kDataDescriptor = 0x08074B50;  // "PK" 07 08
inline constexpr std::uint32_t kZip64EndRecord = 0x06064B50;  // "PK" 06 06
inline constexpr std::uint32_t kZip64Locator = 0x07064B50;    // "PK" 06 07
inline constexpr std::uint32_t kSpanningMarker = 0x30304B50;  // "PK00"

inline constexpr std::uint16_t kFlagEnciphered = 0x0001;
inline constexpr std::uint16_t kFlagDeferredSizes = 0x0008;  // sizes in a data descriptor
inline constexpr std::uint16_t kFlagUtf8Name = 0x0800;

// A 32-bit field that holds this defers to the ZIP64 extra field (16-bit fields: 0xFFFF).
inline constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
inline constexpr std::uint16_t kZip64Extra = 0x0001;
inline constexpr std::uint16_t kUnicodePathExtra = 0x7075;

inline std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t Le64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(Le32(p)) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

// Appends `value` little-endian to a record being built.
inline void PutLe16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}
inline void PutLe32(std::string& out, std::uint32_t value) {
  PutLe16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  PutLe16(out, static_cast<std::uint16_t>(value >> 16));
}
inline void PutLe64(std::string& out, std::uint64_t value) {
  PutLe32(out, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  PutLe32(out, static_cast<std::uint32_t>(value >> 32));
}
// Overwrites the field at `p` with `value` little-endian.
inline void SetLe32(char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
inline void SetLe64(char* p, std::uint64_t value) {
  SetLe32(p, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  SetLe32(p + 4, static_cast<std::uint32_t>(value >> 32));
}

// Reads exactly `count` bytes; false when the archive ends or fails first.
bool ReadExact(archives::ArchiveInput& input, void* buffer, std::size_t count);

// The data of the first extra field `id` in `extra` (id, size, data, repeated), or nothing
// when there is none or it runs past the end.
std::optional<std::string_view> FindExtraField(std::string_view extra, std::uint16_t id);

// Takes the next 64-bit value of a ZIP64 extra field for a field that holds the marker, in
// the field order the format fixes (uncompressed size, compressed size, local header offset).
// False when the extra field is too short for it.
class Zip64Fields {
 public:
  explicit Zip64Fields(std::optional<std::string_view> data) : data_(data) {}
  bool Widen(std::uint64_t& field);

 private:
  std::optional<std::string_view> data_;
  std::size_t used_ = 0;
};

}  // namespace zip

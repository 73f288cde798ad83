// ZIP archives made byte by byte for the tests: local headers with their data, a central
// directory and its end record, with any field set by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zip_testing {

// 2003-07-14 10:30:20 in the MS-DOS fields.
inline constexpr std::uint16_t kDate2003 = (23 << 9) | (7 << 5) | 14;
inline constexpr std::uint16_t kTime103020 = (10 << 11) | (30 << 5) | 10;

struct CraftedMember {
  std::string name;
  std::string data;  // the member's data as stored
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::optional<std::string> original;           // for the CRC-32 and size; default: data
  std::optional<std::uint32_t> crc;              // overrides the CRC-32 of `original`
  std::optional<std::uint32_t> compressed_size;  // overrides data.size()
  std::uint16_t date = kDate2003;
  std::uint16_t time = kTime103020;
  std::string extra;          // in the local header
  std::string central_extra;  // in the central directory entry
  // The central directory's "version made by" (its high byte names the system) and external
  // attributes (a Unix system's mode word in the high half).
  std::uint16_t made_by = 20;
  std::uint32_t external_attributes = 0;
};

// Local headers with their data, then a central directory and its end record. Offsets in
// the central directory count from `base`, where the archive will sit in its file (behind a
// self-extractor's stub).
std::string BuildZip(const std::vector<CraftedMember>& members, bool with_central = true,
                     std::uint32_t base = 0);

}  // namespace zip_testing

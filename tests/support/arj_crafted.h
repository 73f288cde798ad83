// Small ARJ archives built byte by byte, for the cases no tool writes: damaged headers and
// streams, names that climb out of the destination, odd methods and file types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace arj_test {

std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second);

struct CraftedMember {
  std::string name = "member.bin";
  std::string comment;
  std::string data;  // the member's bytes as stored in the archive
  std::uint8_t archiver_version = 11;
  std::uint8_t minimum_version = 1;
  std::uint8_t host_os = 0;
  std::uint8_t flags = 0;
  std::uint8_t method = 0;
  std::uint8_t file_type = 0;
  std::uint32_t date_time = DosDateTime(2004, 2, 29, 12, 0, 10);
  std::optional<std::uint32_t> original_size;  // default: data.size()
  std::optional<std::uint32_t> file_crc;       // default: CRC of data
  std::uint16_t access_mode = 0x20;
  bool damage_header_crc = false;
  // Where a part that goes on from the previous volume belongs in the file (the header then
  // holds that field).
  std::optional<std::uint32_t> continued_at;
};

// One local header (id, size, basic header, CRC, no extended header) and its data.
std::string LocalHeader(const CraftedMember& member);

// The main header, the members and the end-of-archive header.
std::string CraftArchive(const std::vector<CraftedMember>& members);

// Bits written most significant first, as the compressed methods read them.
class BitWriter {
 public:
  void Put(unsigned value, int count);
  std::string Bytes() const;  // the last byte padded with zeros

 private:
  std::string bytes_;
  unsigned pending_ = 0;
  int pending_count_ = 0;
};

}  // namespace arj_test

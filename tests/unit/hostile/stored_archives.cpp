#include "stored_archives.h"

#include <cstdint>

#include "engine/crc32.h"

namespace hostile {
namespace {

void PutLe16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutLe32(std::string& out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

std::uint32_t Crc(const std::string& bytes) { return engine::Crc32(0, bytes.data(), bytes.size()); }

// An ARJ basic header: the 30-byte fixed part, the name and an empty comment, wrapped in
// its id, size and CRC, with no extended header.
std::string ArjHeader(std::uint8_t file_type, const std::string& name, const std::string& data) {
  constexpr std::uint8_t kFixedPart = 30;
  constexpr std::uint32_t kDate = 0x385C6000;  // 2008-02-28 12:00
  std::string basic;
  basic += static_cast<char>(kFixedPart);
  basic += '\x0B';  // archiver version
  basic += '\x01';  // minimum version
  basic += '\x00';  // MS-DOS host
  basic += '\x00';  // flags
  basic += '\x00';  // method: stored
  basic += static_cast<char>(file_type);
  basic += '\x00';
  PutLe32(basic, kDate);
  PutLe32(basic, static_cast<std::uint32_t>(data.size()));
  PutLe32(basic, static_cast<std::uint32_t>(data.size()));
  PutLe32(basic, Crc(data));
  PutLe16(basic, 0);
  PutLe16(basic, 0x20);
  PutLe16(basic, 0);
  basic += name;
  basic += '\0';
  basic += '\0';
  std::string out = "\x60\xEA";
  PutLe16(out, static_cast<std::uint32_t>(basic.size()));
  out += basic;
  PutLe32(out, Crc(basic));
  PutLe16(out, 0);
  return out + data;
}

}  // namespace

std::string StoredArj(const std::vector<StoredMember>& members) {
  constexpr std::uint8_t kMainHeader = 2;
  constexpr std::uint8_t kBinary = 0;
  std::string out = ArjHeader(kMainHeader, "hostile.arj", "");
  for (const StoredMember& m : members) out += ArjHeader(kBinary, m.name, m.data);
  out += std::string("\x60\xEA\x00\x00", 4);
  return out;
}

}  // namespace hostile

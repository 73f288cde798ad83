/*
 * Builds ARJ archives byte by byte for tests. BasicHeader lays out a header, Wrap frames it with
 * its size and CRC32, LocalHeader appends the member data, and CraftArchive joins a main header,
 * the members and an end marker. BitWriter packs bits for hand-made compressed streams.
 */
#include "arj_crafted.h"

#include "engine/crc32.h"

namespace arj_test {
namespace {

// The count of bytes BasicHeader writes before the name: eight single bytes, four 32-bit fields
// and three 16-bit fields, 8 + 16 + 6 = 30.
constexpr std::size_t kFixedPart = 30;

void PutLe16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutLe32(std::string& out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

std::string BasicHeader(const CraftedMember& m, std::uint8_t file_type, std::uint32_t original,
                        std::uint32_t crc) {
  std::string h;
  h += static_cast<char>(kFixedPart);
  h += static_cast<char>(m.archiver_version);
  h += static_cast<char>(m.minimum_version);
  h += static_cast<char>(m.host_os);
  h += static_cast<char>(m.flags);
  h += static_cast<char>(m.method);
  h += static_cast<char>(file_type);
  h += '\0';
  PutLe32(h, m.date_time);
  PutLe32(h, static_cast<std::uint32_t>(m.data.size()));
  PutLe32(h, original);
  PutLe32(h, crc);
  PutLe16(h, 0);
  PutLe16(h, m.access_mode);
  PutLe16(h, 0);
  h += m.name;
  h += '\0';
  h += m.comment;
  h += '\0';
  return h;
}

std::string Wrap(const std::string& basic, bool damage_crc) {
  std::string out = "\x60\xEA";
  PutLe16(out, static_cast<std::uint32_t>(basic.size()));
  out += basic;
  // The CRC covers only the basic header, not the leading bytes or the size; damage_crc flips its
  // lowest bit so it no longer matches.
  std::uint32_t crc = engine::Crc32(0, basic.data(), basic.size());
  if (damage_crc) crc ^= 1;
  PutLe32(out, crc);
  PutLe16(out, 0);  // no extended header
  return out;
}

}  // namespace

std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second) {
  // E.g. 2004-02-29 12:00:00 gives the date (24 << 9) | (2 << 5) | 29 = 12381 and the time 12 <<
  // 11 = 24576; seconds are halved.
  const std::uint32_t date = static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day);
  const std::uint32_t time = static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
  return date << 16 | time;
}

std::string LocalHeader(const CraftedMember& m) {
  // Without overrides the size and CRC come from the data itself; setting them lets a test make a
  // member whose data disagrees with its header.
  const std::uint32_t original =
      m.original_size.value_or(static_cast<std::uint32_t>(m.data.size()));
  const std::uint32_t crc = m.file_crc.value_or(engine::Crc32(0, m.data.data(), m.data.size()));
  return Wrap(BasicHeader(m, m.file_type, original, crc), m.damage_header_crc) + m.data;
}

std::string CraftArchive(const std::vector<CraftedMember>& members) {
  CraftedMember main;
  main.name = "crafted.arj";
  main.file_type = 2;  // the main header
  std::string out = Wrap(BasicHeader(main, main.file_type, 0, 0), false);
  for (const CraftedMember& m : members) out += LocalHeader(m);
  // The same two leading bytes followed by a zero size end the archive.
  out += std::string("\x60\xEA\x00\x00", 4);
  return out;
}

void BitWriter::Put(unsigned value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    // Bits go most significant first: Put(0b101, 3) followed by Bytes() gives 0b10100000.
    pending_ = (pending_ << 1) | ((value >> i) & 1);
    if (++pending_count_ == 8) {
      bytes_ += static_cast<char>(pending_);
      pending_ = 0;
      pending_count_ = 0;
    }
  }
}

std::string BitWriter::Bytes() const {
  std::string out = bytes_;
  if (pending_count_ > 0) out += static_cast<char>(pending_ << (8 - pending_count_));
  return out;
}

}  // namespace arj_test

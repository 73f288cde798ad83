/*
 * Builds ARJ archives as strings. BasicHeader lays out a member's fields, Wrap frames them with
 * the header id, size and CRC, LocalHeader appends the data, and CraftArchive puts a main header
 * first and an end header last. BitWriter packs compressed streams by hand.
 */
#include "arj_crafted.h"

#include "engine/crc32.h"
#include "test_files.h"

namespace arj_test {
namespace {

using testing_support::PutLittleEndian16;
using testing_support::PutLittleEndian32;

// These are the basic header's bytes before the optional position field and the name: eight single
// bytes, four 32-bit fields and three 16-bit ones (8 + 16 + 6 = 30). With continued_at the header
// grows to 34.
constexpr std::size_t kFixedPart = 30;

std::string BasicHeader(const CraftedMember& m, std::uint8_t file_type, std::uint32_t original,
                        std::uint32_t crc) {
  std::string h;
  h += static_cast<char>(kFixedPart + (m.continued_at ? 4 : 0));
  h += static_cast<char>(m.archiver_version);
  h += static_cast<char>(m.minimum_version);
  h += static_cast<char>(m.host_os);
  h += static_cast<char>(m.flags);
  h += static_cast<char>(m.method);
  h += static_cast<char>(file_type);
  h += '\0';
  PutLittleEndian32(h, m.date_time);
  PutLittleEndian32(h, static_cast<std::uint32_t>(m.data.size()));
  PutLittleEndian32(h, original);
  PutLittleEndian32(h, crc);
  PutLittleEndian16(h, 0);
  PutLittleEndian16(h, m.access_mode);
  PutLittleEndian16(h, 0);
  if (m.continued_at) PutLittleEndian32(h, *m.continued_at);
  h += m.name;
  h += '\0';
  h += m.comment;
  h += '\0';
  return h;
}

std::string Wrap(const std::string& basic, bool damage_crc) {
  std::string out = "\x60\xEA";
  PutLittleEndian16(out, static_cast<std::uint32_t>(basic.size()));
  out += basic;
  // The CRC covers the basic header only, not the id or the size; flipping its low bit makes it
  // certainly wrong and leaves everything else unchanged.
  std::uint32_t crc = engine::Crc32(0, basic.data(), basic.size());
  if (damage_crc) crc ^= 1;
  PutLittleEndian32(out, crc);
  PutLittleEndian16(out, 0);  // no extended header
  return out;
}

}  // namespace

std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second) {
  // Example: 2004-02-29 12:00:10 gives date (24 << 9) | (2 << 5) | 29 = 12381 and time (12 << 11)
  // | 5 = 24581. Seconds are halved, so an odd second drops to the even one below.
  const std::uint32_t date = static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day);
  const std::uint32_t time = static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
  return date << 16 | time;
}

std::string LocalHeader(const CraftedMember& m) {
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
  // The end of the archive is a header id followed by a basic header size of zero.
  out += std::string("\x60\xEA\x00\x00", 4);
  return out;
}

void BitWriter::Put(unsigned value, int count) {
  for (int i = count - 1; i >= 0; --i) {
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
  // Example: after Put(5, 3), pending holds 101 with a count of 3 and is shifted left by 5 to give
  // 0xA0.
  if (pending_count_ > 0) out += static_cast<char>(pending_ << (8 - pending_count_));
  return out;
}

}  // namespace arj_test

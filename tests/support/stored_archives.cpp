/*
 * Writes archives byte by byte with stored, uncompressed data, so any name, however malformed,
 * reaches the file unchanged. ARJ members each get a basic header whose CRC covers the header and
 * whose file CRC covers the data; TAR members get 512-byte ustar headers, preceded by a pax or GNU
 * long-name entry when needed, the whole padded to full records. ZIP building is handed to the
 * crafted-ZIP helper, and the gzip writer emits one stored deflate block.
 */
#include "stored_archives.h"

#include <algorithm>
#include <cstdint>

#include "crafted_zip.h"
#include "engine/crc32.h"
#include "test_files.h"

namespace hostile {
namespace {

using testing_support::PutLittleEndian16;
using testing_support::PutLittleEndian32;

std::uint32_t Crc(const std::string& bytes) { return engine::Crc32(0, bytes.data(), bytes.size()); }

// An ARJ basic header: the 30-byte fixed part, the name and an empty comment, wrapped in
// its id, size and CRC, with no extended header.
std::string ArjHeader(std::uint8_t file_type, const std::string& name, const std::string& data) {
  // The first byte counts the fixed part itself: eight single bytes, four 32-bit fields and three
  // 16-bit fields make 30.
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
  PutLittleEndian32(basic, kDate);
  PutLittleEndian32(basic, static_cast<std::uint32_t>(data.size()));
  PutLittleEndian32(basic, static_cast<std::uint32_t>(data.size()));
  PutLittleEndian32(basic, Crc(data));
  PutLittleEndian16(basic, 0);
  PutLittleEndian16(basic, 0x20);
  PutLittleEndian16(basic, 0);
  basic += name;
  basic += '\0';
  basic += '\0';
  // The header id, then the basic header's size, the basic header, its CRC and a zero
  // extended-header size.
  std::string out = "\x60\xEA";
  PutLittleEndian16(out, static_cast<std::uint32_t>(basic.size()));
  out += basic;
  PutLittleEndian32(out, Crc(basic));
  PutLittleEndian16(out, 0);
  return out + data;
}

constexpr std::size_t kTarBlock = 512;
constexpr std::size_t kTarRecord = 10240;

void PutField(std::string& block, std::size_t offset, std::size_t width, const std::string& text) {
  // Text is cut to the field's width; shorter text overwrites only its own bytes, leaving the zero
  // fill after it.
  block.replace(offset, std::min(width, text.size()), text.substr(0, width));
}

// An octal number in `width - 1` digits and a terminating zero.
std::string Octal(std::uint64_t value, std::size_t width) {
  std::string digits(width - 1, '0');
  // Digits fill from the right and the rest stay '0': Octal(0644, 8) gives "0000644" and a zero
  // byte.
  for (std::size_t i = digits.size(); i-- > 0 && value != 0; value >>= 3)
    digits[i] = static_cast<char>('0' + (value & 7));
  return digits + '\0';
}

std::string TarHeader(const std::string& name, char type, std::uint64_t size,
                      const std::string& link) {
  std::string block(kTarBlock, '\0');
  PutField(block, 0, 100, name);
  PutField(block, 100, 8, Octal(0644, 8));
  PutField(block, 108, 8, Octal(0, 8));
  PutField(block, 116, 8, Octal(0, 8));
  PutField(block, 124, 12, Octal(size, 12));
  PutField(block, 136, 12, Octal(1200000000, 12));
  block[156] = type;
  PutField(block, 157, 100, link);
  PutField(block, 257, 6, std::string("ustar\0", 6));
  PutField(block, 263, 2, "00");
  std::uint32_t sum = 0;
  // The checksum is summed with its own eight bytes counted as spaces, as the header is read back.
  for (std::size_t i = 0; i < kTarBlock; ++i)
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(block[i]);
  // Six octal digits, a zero byte and a space fill the eight-byte checksum field.
  PutField(block, 148, 8, Octal(sum, 7) + ' ');
  return block;
}

std::string PaddedToBlock(const std::string& data) {
  return data + std::string((kTarBlock - data.size() % kTarBlock) % kTarBlock, '\0');
}

}  // namespace

std::string PaxRecord(const std::string& key, const std::string& value) {
  const std::string body = " " + key + "=" + value + "\n";
  // The length counts its own digits, so it is searched upward: body " path=a\n" is 8 bytes and
  // length 9 has one digit, giving "9 path=a\n"; with a 98-byte body, 99 fails, 100 fails and 101
  // fits.
  std::size_t length = body.size() + 1;
  while (std::to_string(length).size() + body.size() != length) ++length;
  return std::to_string(length) + body;
}

std::string StoredTar(const std::vector<TarMember>& members) {
  std::string out;
  for (const TarMember& m : members) {
    std::string header_name = m.name;
    if (m.pax) {
      const std::string records = PaxRecord("path", m.name);
      out += TarHeader("PaxHeader/stand-in.txt", 'x', records.size(), "");
      out += PaddedToBlock(records);
      header_name = "stand-in.txt";
    } else if (m.name.size() > 100) {
      const std::string long_name = m.name + '\0';
      // The long name goes out with its zero byte in a type 'L' entry; the real header that
      // follows keeps only the first 100 bytes.
      out += TarHeader("././@LongLink", 'L', long_name.size(), "");
      out += PaddedToBlock(long_name);
    }
    const bool link = !m.link.empty();
    out += TarHeader(header_name, link ? '1' : '0', link ? 0 : m.data.size(), m.link);
    if (!link) out += PaddedToBlock(m.data);
  }
  // Two zero blocks mark the end, then zeros pad the output to a whole 10240-byte record.
  out += std::string(2 * kTarBlock, '\0');
  return out + std::string((kTarRecord - out.size() % kTarRecord) % kTarRecord, '\0');
}

std::string StoredArj(const std::vector<StoredMember>& members) {
  constexpr std::uint8_t kMainHeader = 2;
  constexpr std::uint8_t kBinary = 0;
  std::string out = ArjHeader(kMainHeader, "hostile.arj", "");
  for (const StoredMember& m : members) out += ArjHeader(kBinary, m.name, m.data);
  // An end header: the id with a zero size.
  out += std::string("\x60\xEA\x00\x00", 4);
  return out;
}

std::string StoredZip(const std::vector<StoredMember>& members, std::uint32_t base) {
  std::vector<zip_testing::CraftedMember> stored;
  for (const StoredMember& m : members) stored.push_back({m.name, m.data});
  return zip_testing::BuildZip(stored, true, base);
}

std::string GzipWithName(const std::string& stored_name, const std::string& data) {
  constexpr char kNameFlag = 0x08;
  std::string out = "\x1F\x8B\x08";
  out += kNameFlag;
  PutLittleEndian32(out, 0x12345678);  // modification time
  out += '\x00';             // extra flags
  out += '\x03';             // Unix
  out += stored_name;
  out += '\0';
  // Final-block bit set with stored type; the rest of the byte is the padding to the next byte
  // boundary.
  out += '\x01';  // the last block, stored
  PutLittleEndian16(out, static_cast<std::uint32_t>(data.size()));
  // The length and its ones' complement, each 16 bits little-endian.
  PutLittleEndian16(out, static_cast<std::uint32_t>(~data.size() & 0xFFFF));
  out += data;
  PutLittleEndian32(out, Crc(data));
  PutLittleEndian32(out, static_cast<std::uint32_t>(data.size()));
  return out;
}

}  // namespace hostile

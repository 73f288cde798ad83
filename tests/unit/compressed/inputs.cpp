#include "inputs.h"

#include <cstddef>

#include "engine/crc32.h"
#include "platform/files.h"
#include "test_files.h"

namespace compressed_inputs {
namespace {

// xz: a stream header of 12 bytes, then the first block header: its size byte ((size / 4) - 1),
// its flags (the filter count less one, 0x40 and 0x80 for the sizes that follow), the sizes
// and the filter flags as variable-length integers, padding, and its CRC-32.
constexpr std::size_t kXzStreamHeaderSize = 12;
constexpr std::uint8_t kXzCompressedSizeFlag = 0x40;
constexpr std::uint8_t kXzUncompressedSizeFlag = 0x80;
constexpr std::uint8_t kLzma2FilterId = 0x21;
constexpr std::uint8_t kLzma2LargestDictionary = 40;  // 4 GiB less one byte
// lzma: the properties byte, then the dictionary size (4 bytes, little-endian).
constexpr std::size_t kLzmaDictionaryOffset = 1;

// Skips a variable-length integer of the xz format (7 bits a byte, high bit: more).
std::size_t SkipNumber(const std::string& bytes, std::size_t at) {
  while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0x80) != 0) ++at;
  return at + 1;
}

}  // namespace

std::string Folder() {
  return BRIVANA_COMPRESSED_INPUTS;
}

std::string Read(const std::string& name) {
  const std::string path = Folder() + "/" + name;
  return files::Exists(path) ? testing_support::ReadFile(path) : std::string();
}

std::string WithHugeXzDictionary(std::string xz) {
  const std::size_t block = kXzStreamHeaderSize;
  const std::size_t header_size = (static_cast<unsigned char>(xz.at(block)) + 1u) * 4u;
  const auto flags = static_cast<unsigned char>(xz.at(block + 1));
  std::size_t at = block + 2;
  if (flags & kXzCompressedSizeFlag) at = SkipNumber(xz, at);
  if (flags & kXzUncompressedSizeFlag) at = SkipNumber(xz, at);
  // The only filter: LZMA2, one byte of properties, the dictionary size.
  if (static_cast<unsigned char>(xz.at(at)) != kLzma2FilterId || xz.at(at + 1) != 1) return {};
  xz.at(at + 2) = static_cast<char>(kLzma2LargestDictionary);
  const std::size_t crc_at = block + header_size - 4;
  const std::uint32_t crc = engine::Crc32(0, xz.data() + block, crc_at - block);
  for (int i = 0; i < 4; ++i) xz.at(crc_at + i) = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return xz;
}

std::string WithHugeLzmaDictionary(std::string lzma) {
  for (int i = 0; i < 4; ++i) lzma.at(kLzmaDictionaryOffset + i) = '\xFF';
  return lzma;
}

std::string ZstdFrameWithWindow(int window_log, const std::string& text) {
  std::string frame("\x28\xB5\x2F\xFD", 4);
  frame.push_back('\0');  // frame header: no content size, not single-segment, no checksum
  frame.push_back(static_cast<char>((window_log - 10) << 3));  // exponent, mantissa 0
  // One raw block, the last: 3 bytes little-endian, size << 3 | type (0) << 1 | last.
  const std::uint32_t block = static_cast<std::uint32_t>(text.size()) << 3 | 1u;
  for (int i = 0; i < 3; ++i) frame.push_back(static_cast<char>((block >> (8 * i)) & 0xFF));
  return frame + text;
}

}  // namespace compressed_inputs

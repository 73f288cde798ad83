/*
 * Builds and reads file-drop blocks: a header holding the names' offset and a wide-character flag,
 * then ANSI names, each NUL-terminated, ended by an empty name. ReadDropBlock checks every bound
 * of that layout, and ReadForwardedDrop adds the tag, non-empty and name-length checks for the
 * message a second start sends.
 */
#include "platform/drop_block.h"

#include <cstring>

namespace host {
namespace {

void PutU32(std::vector<std::uint8_t>& block, std::size_t offset, std::uint32_t value) {
  // Little-endian: 20 is stored as the bytes 14 00 00 00.
  for (int i = 0; i < 4; ++i) block[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* block, std::size_t offset) {
  std::uint32_t value = 0;
  // Rebuilds the value from its highest byte down.
  for (int i = 3; i >= 0; --i) value = (value << 8) | block[offset + i];
  return value;
}

}  // namespace

std::vector<std::uint8_t> BuildDropBlock(const std::vector<std::string>& names) {
  std::vector<std::uint8_t> block(kDropHeaderSize, 0);
  PutU32(block, kDropNamesOffsetField, kDropHeaderSize);
  PutU32(block, kDropWideFlagField, 0);
  for (const std::string& name : names) {
    block.insert(block.end(), name.begin(), name.end());
    block.push_back(0);
  }
  block.push_back(0);
  return block;
}

std::optional<std::vector<std::string>> ReadDropBlock(const std::uint8_t* block,
                                                      std::size_t size) {
  if (block == nullptr || size < kDropHeaderSize) return std::nullopt;
  const std::size_t offset = GetU32(block, kDropNamesOffsetField);
  // Wide-character blocks are refused, and the names must start after the header and inside the
  // block.
  if (GetU32(block, kDropWideFlagField) != 0 || offset < kDropHeaderSize || offset >= size) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::size_t at = offset;
  while (true) {
    // The search stops at the block's end, so an unterminated name is never read past it.
    const void* end = std::memchr(block + at, 0, size - at);
    if (end == nullptr) return std::nullopt;
    const std::size_t length = static_cast<const std::uint8_t*>(end) - (block + at);
    // Reaching the empty name ends the list. For a single name "a", the block is 23 bytes: the
    // name at 20, its NUL at 21, the final NUL at 22.
    if (length == 0) return names;
    names.emplace_back(reinterpret_cast<const char*>(block + at), length);
    at += length + 1;
    // A name whose NUL is the block's last byte leaves no room for the final empty name.
    if (at >= size) return std::nullopt;
  }
}

std::optional<std::vector<std::string>> ReadForwardedDrop(std::uint32_t tag, const void* data,
                                                          std::size_t size) {
  if (tag != kForwardedDropTag) return std::nullopt;
  auto names = ReadDropBlock(static_cast<const std::uint8_t*>(data), size);
  // A block that holds no name is refused as well.
  if (!names || names->empty()) return std::nullopt;
  for (const std::string& name : *names) {
    // 259 characters and the NUL fill the 260-byte path buffer.
    if (name.size() > kForwardedNameMax) return std::nullopt;
  }
  return names;
}

}  // namespace host

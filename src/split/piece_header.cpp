/*
 * Builds and reads the fixed 266-byte piece header and derives piece names and path parts.
 * BuildHeader and ParseHeader use the same offsets. The name is cut to 259 bytes on writing and
 * read back up to its first zero.
 */
#include "split/piece_header.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "split/format_text.h"

namespace split {

HeaderBytes BuildHeader(std::string_view name, int piece_number, int piece_count) {
  HeaderBytes bytes{};
  std::memcpy(bytes.data() + kSignatureOffset, kSignature, kSignatureSize);
  const std::size_t kept = std::min(name.size(), kNameSize - 1);
  std::memcpy(bytes.data() + kNameOffset, name.data(), kept);
  // Each number takes one byte. ParseHeader reads it through a signed cast, so only 0 to 127
  // survive the round trip, which is why kMaxPieces is 127.
  bytes[kPieceNumberOffset] = static_cast<unsigned char>(piece_number);
  bytes[kPieceCountOffset] = static_cast<unsigned char>(piece_count);
  return bytes;
}

bool ParseHeader(const HeaderBytes& bytes, PieceHeader& header) {
  if (std::memcmp(bytes.data() + kSignatureOffset, kSignature, kSignatureSize) != 0) return false;
  const char* name = reinterpret_cast<const char*>(bytes.data() + kNameOffset);
  // With no zero inside the 260-byte field, all 260 bytes become the name.
  header.name.assign(name, std::find(name, name + kNameSize, '\0'));
  header.piece_number = static_cast<signed char>(bytes[kPieceNumberOffset]);
  header.piece_count = static_cast<signed char>(bytes[kPieceCountOffset]);
  return true;
}

std::string PieceName(std::string_view source, unsigned piece_number) {
  // The number is appended to the whole source path: "C:\d\f.bin" with 3 gives "C:\d\f.bin3.spt".
  return FormatText(kPieceNameFormat, std::string(source).c_str(), piece_number);
}

std::string_view BaseName(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (host::IsPathSeparator(path[i - 1])) return path.substr(i);
  }
  return path;
}

std::string_view DirectoryPart(std::string_view path) {
  // The base name is cut off the end, so with '/' as a separator, "a/b/c.txt" gives "a/b/", and a
  // path without a separator gives "".
  return path.substr(0, path.size() - BaseName(path).size());
}

}  // namespace split

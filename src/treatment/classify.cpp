/*
 * Finds a file's type from its first bytes: ClassifyByMagic reads up to four bytes and passes them
 * to ClassifyBytes, which returns an extension or empty.
 */
#include "treatment/classify.h"

#include <array>

#include "platform/files.h"

namespace treatment {

std::string_view ClassifyBytes(std::string_view b) {
  // A position past the end gives -1, which matches no byte, so a one-byte file holding 1F gives
  // no type.
  auto at = [&](std::size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : -1; };
  if (at(0) == 0x1F) {
    switch (at(1)) {
      case 0x8B: case 0x9E: case 0x9D: case 0x1E: case 0xA0: return ".tgz";
      default: break;
    }
  }
  if (at(0) == 'P' && at(1) == 'K' && at(2) == 0x03 && at(3) == 0x04) return ".zip";
  if (at(0) == 0x60 && at(1) == 0xEA) return ".arj";
  if (at(0) == 'S' && at(1) == 'P' && at(2) == '2' && at(3) == '6') return ".spt";
  return {};
}

std::string_view ClassifyByMagic(const std::string& path) {
  if (files::IsDirectory(path)) return {};
  int fd = files::OpenRead(path);
  if (fd < 0) return {};
  std::array<char, 4> bytes{};
  long n = files::Read(fd, bytes.data(), bytes.size());
  files::Close(fd);
  // An empty file or a failed read gives no type.
  if (n <= 0) return {};
  return ClassifyBytes(std::string_view(bytes.data(), static_cast<std::size_t>(n)));
}

}  // namespace treatment

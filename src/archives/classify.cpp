/*
 * Guesses a file's compressed or archive type from its first bytes, and for lzma also from its
 * name. ClassifyByMagic opens the path and hands the descriptor to ClassifyOpened, which reads up
 * to kClassifiedBytes and rewinds. ClassifyBytes tests signatures in a fixed order and returns the
 * first one that matches, or an empty kind when none does. IsLibraryKind and IsCompressedKind sort
 * the kinds it returns.
 */
#include "archives/classify.h"

#include <array>
#include <cctype>
#include <cstdint>

#include "platform/files.h"

namespace archives {
namespace {

constexpr std::string_view kXzMagic("\xFD" "7zXZ\0", 6);
constexpr std::string_view kZstdMagic("\x28\xB5\x2F\xFD", 4);
// A zstd skippable frame: 50 to 5F, then 2A 4D 18.
constexpr int kSkippableHighNibble = 0x50;
constexpr std::string_view kSkippableRest("\x2A\x4D\x18", 3);
// bzip2: "BZh", the block size ('1' to '9'), then the first block's magic or the end of an
// empty stream: four letters alone would take text files for bzip2.
constexpr std::string_view kBzip2Magic = "BZh";
constexpr std::size_t kBzip2SizeOffset = 3;
constexpr std::string_view kBzip2BlockMagic("\x31\x41\x59\x26\x53\x59", 6);
constexpr std::string_view kBzip2EndMagic("\x17\x72\x45\x38\x50\x90", 6);
constexpr std::array<std::string_view, 2> kLzmaSuffixes = {".lzma", ".tlz"};
// An lzma file: its properties byte, the dictionary size (4 bytes), the restored size (8
// bytes, all FF when unknown, else below 2^38 as every writer keeps it).
constexpr std::size_t kLzmaSizeOffset = 5;
constexpr std::size_t kLzmaSizeBytes = 8;
constexpr int kLzmaPropertiesLimit = 225;
constexpr int kLzmaSizeHighestBit = 38;

bool EndsWithLower(std::string_view name, std::string_view suffix) {
  // The name must be longer than the suffix, so a bare ".tlz" does not count.
  if (name.size() <= suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != suffix[i]) return false;
  return true;
}

bool LooksLikeLzma(std::string_view b, std::string_view name) {
  bool named = false;
  for (std::string_view suffix : kLzmaSuffixes) named = named || EndsWithLower(name, suffix);
  if (!named || b.size() < kLzmaSizeOffset + kLzmaSizeBytes) return false;
  if (static_cast<unsigned char>(b[0]) >= kLzmaPropertiesLimit) return false;
  std::uint64_t size = 0;
  for (std::size_t i = 0; i < kLzmaSizeBytes; ++i)
    size |= std::uint64_t{static_cast<unsigned char>(b[kLzmaSizeOffset + i])} << (8 * i);
  // Example: all FF bytes (unknown size) pass, and so does any size below 2^38. A size of 2^38 or
  // more fails.
  return size == ~std::uint64_t{0} || size < (std::uint64_t{1} << kLzmaSizeHighestBit);
}

}  // namespace

bool IsLibraryKind(std::string_view kind) {
  return kind == kKindXz || kind == kKindLzma || kind == kKindBzip2 || kind == kKindZstd;
}

bool IsCompressedKind(std::string_view kind) {
  return kind == kKindGzip || IsLibraryKind(kind);
}

std::string_view ClassifyBytes(std::string_view b, std::string_view name) {
  // Past the end, at gives -1, which equals no byte value, so a short input fails each comparison
  // instead of being read beyond.
  auto at = [&](std::size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : -1; };
  auto starts = [&](std::string_view magic) { return b.substr(0, magic.size()) == magic; };
  if (at(0) == 0x1F) {
    switch (at(1)) {
      case 0x8B: case 0x9E: case 0x9D: case 0x1E: case 0xA0: return kKindGzip;
      default: break;
    }
  }
  if (at(0) == 'P' && at(1) == 'K' && at(2) == 0x03 && at(3) == 0x04) return ".zip";
  if (at(0) == 0x60 && at(1) == 0xEA) return ".arj";
  if (at(0) == 'S' && at(1) == 'P' && at(2) == '2' && at(3) == '6') return ".spt";
  if (starts(kXzMagic)) return kKindXz;
  if (starts(kZstdMagic)) return kKindZstd;
  // The at(0) >= 0 test guarantees at least one byte, so substr(1, 3) is never called on an empty
  // view, where it would throw.
  if (at(0) >= 0 && (at(0) & 0xF0) == kSkippableHighNibble && b.substr(1, 3) == kSkippableRest)
    return kKindZstd;
  if (starts(kBzip2Magic) && at(kBzip2SizeOffset) >= '1' && at(kBzip2SizeOffset) <= '9') {
    // substr stops at the end of a short input, and the shorter view then matches neither magic.
    const std::string_view block = b.substr(kBzip2SizeOffset + 1, kBzip2BlockMagic.size());
    if (block == kBzip2BlockMagic || block == kBzip2EndMagic) return kKindBzip2;
  }
  // This is reached only when no signature above matched.
  if (LooksLikeLzma(b, name)) return kKindLzma;
  return {};
}

bool ClassifyOpened(int fd, const std::string& path, std::string_view& kind) {
  std::array<char, kClassifiedBytes> bytes{};
  const long n = files::Read(fd, bytes.data(), bytes.size());
  // A read that fails or finds an empty file gives an empty kind.
  kind = n <= 0 ? std::string_view{}
                : ClassifyBytes(std::string_view(bytes.data(), static_cast<std::size_t>(n)), path);
  // The rewind is attempted only when bytes were read. Only a failed rewind gives false.
  return n <= 0 || files::Seek(fd, 0, SEEK_SET) == 0;
}

std::string_view ClassifyByMagic(const std::string& path) {
  if (files::IsDirectory(path)) return {};
  const int fd = files::OpenRead(path);
  if (fd < 0) return {};
  std::string_view kind;
  // The result is ignored because the descriptor is closed right after.
  ClassifyOpened(fd, path, kind);
  files::Close(fd);
  return kind;
}

}  // namespace archives

// Classification of a file by its first bytes.
#pragma once

#include <string>
#include <string_view>

namespace archives {

// The types of the compressed files that are restored: the gzip family (the five
// compressed-file signatures 1F 8B, 1F 9E, 1F 9D, 1F 1E, 1F A0), and today's formats, each
// restored by its library.
inline constexpr std::string_view kKindGzip = ".tgz";
inline constexpr std::string_view kKindXz = ".txz";
inline constexpr std::string_view kKindLzma = ".tlz";
inline constexpr std::string_view kKindBzip2 = ".tbz";
inline constexpr std::string_view kKindZstd = ".tzst";

// One of the types above: a file to restore.
bool IsCompressedKind(std::string_view kind);
// One of today's formats (xz, lzma, bzip2, zstd).
bool IsLibraryKind(std::string_view kind);

// kKindGzip for the five compressed-file signatures, kKindXz, kKindBzip2 and kKindZstd for
// those formats' signatures (a zstd file may start with a skippable frame), ".zip" for "PK"
// 03 04, ".arj" for 60 EA, ".spt" for "SP26", otherwise empty. An lzma file has too weak a
// signature to be known by it alone: kKindLzma needs its name to end in ".lzma" or ".tlz"
// as well. A path that cannot be opened or read (a directory, for instance) gives no type;
// bytes past the end of a short file match nothing.
std::string_view ClassifyByMagic(const std::string& path);
// As ClassifyByMagic, for a file open for reading at its start: its first bytes are read, and
// the file is put back at its start. False when it cannot be put back.
bool ClassifyOpened(int fd, const std::string& path, std::string_view& kind);

// The same on bytes already read (at most the first kClassifiedBytes are looked at); `name`
// serves the lzma file only.
inline constexpr std::size_t kClassifiedBytes = 16;
std::string_view ClassifyBytes(std::string_view first_bytes, std::string_view name = {});

}  // namespace archives

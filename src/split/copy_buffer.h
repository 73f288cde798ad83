// The copy buffer that both the split and the join move piece data through.
#pragma once

#include <array>
#include <cstddef>

namespace split {

inline constexpr std::size_t kCopyBlockSize = 16384;
using CopyBlock = std::array<unsigned char, kCopyBlockSize>;

CopyBlock& CopyBuffer();

// Writes all `count` bytes, going on after short writes; false on an error or a full disk.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t count);

}  // namespace split

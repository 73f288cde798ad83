// The copy buffer that both the split and the join move piece data through, one per
// operation.
#pragma once

#include <vector>
#include <cstddef>

namespace split {

inline constexpr std::size_t kCopyBlockSize = 16384;
using CopyBlock = std::vector<unsigned char>;

inline CopyBlock NewCopyBlock() { return CopyBlock(kCopyBlockSize); }

// Writes all `count` bytes, going on after short writes; false on an error or a full disk.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t count);

}  // namespace split

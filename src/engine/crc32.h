// CRC-32 of RFC 1952 (the gzip, ZIP and ARJ CRC).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Continues `crc` (a finished CRC value, 0 to start) over `count` bytes.
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t count);

// The CRC-32 of two pieces one after the other, from the first's CRC, the second's CRC and
// the second's length: pieces checked apart (on several threads) give the whole's CRC.
std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t second_length);

}  // namespace engine

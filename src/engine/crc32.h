// CRC-32 of RFC 1952 (the gzip, ZIP and ARJ CRC).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Continues `crc` (a finished CRC value, 0 to start) over `count` bytes.
std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t count);

}  // namespace engine

// File-drop blocks (the platform's list of dropped names) and the message that hands a path
// from a second start of the program to the running drop zone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// Header of a file-drop block: offset of the names, drop point x and y, non-client flag,
// wide-character flag. Receivers read the names at the offset, as ANSI when the flag is 0.
inline constexpr std::size_t kDropHeaderSize = 20;
inline constexpr std::size_t kDropNamesOffsetField = 0;
inline constexpr std::size_t kDropWideFlagField = 16;

// The names, each NUL-terminated, and a final empty name, after the header.
std::vector<std::uint8_t> BuildDropBlock(const std::vector<std::string>& names);

// The names of a block; nothing when the header or a name runs past the block's end.
std::optional<std::vector<std::string>> ReadDropBlock(const std::uint8_t* block,
                                                      std::size_t size);

// A second start hands its path to the running drop zone as a file-drop block inside a
// copy-data message with this tag: the system copies the data into the receiving process,
// which a shared memory block no longer does.
inline constexpr std::uint32_t kForwardedDropTag = 0x42525644;  // "BRVD"
inline constexpr std::size_t kForwardedNameMax = 259;           // the 260-byte path buffer

// The names carried by a copy-data message, or nothing when the message is not ours, holds
// no name, or holds a malformed block or a name too long for a path buffer.
std::optional<std::vector<std::string>> ReadForwardedDrop(std::uint32_t tag, const void* data,
                                                          std::size_t size);

}  // namespace host

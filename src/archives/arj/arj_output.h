// Where decoded member bytes go: the running CRC of the stored bytes and the target file,
// text members in the platform's text mode.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archives/arj/arj_state.h"

namespace arj {

// Starts a member's output into `fd`; the CRC register starts afresh.
void BeginMemberOutput(ArjState& state, int fd, bool text, bool clear_bit7);

// Adds the bytes to the CRC and writes them. A failed write is reported once per member;
// later bytes are only counted in the CRC.
void WriteMemberBytes(ArjState& state, const std::uint8_t* bytes, std::size_t count);

}  // namespace arj

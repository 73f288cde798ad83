// The compressed data of the current member, as bytes and as bits (most significant first),
// and the progress it makes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archives/arj/arj_state.h"

namespace arj {

// Starts reading a member's data at the archive position; at most `compressed_size` bytes
// are ever taken from the archive.
void StartMemberData(ArjState& state, std::uint32_t compressed_size);

// The next data byte; 0 once the member's bytes are used up or the archive failed.
std::uint8_t NextDataByte(ArjState& state);

// Takes `count` bits (0 to 16).
unsigned GetBits(ArjState& state, int count);

// The next `count` bits (0 to 16) without taking them; past the member's data they read as 0.
unsigned PeekBits(ArjState& state, int count);

// True when the decoder has taken more bits than the member holds: its data ran out.
bool DataOverrun(const ArjState& state);

// Counts bytes taken from the archive for the progress bar and paints it every 30000
// bytes, or at once when `paint_now` is set.
void AddProgress(ArjState& state, std::uint64_t bytes, bool paint_now);

}  // namespace arj

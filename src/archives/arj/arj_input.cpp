/*
 * Serves a member's compressed bytes from the archive through a fixed buffer, and then as bits
 * taken most significant first, while counting the bytes read toward progress. StartMemberData
 * must run for each member before NextDataByte, PeekBits or GetBits, because it resets the byte
 * and bit counters and sets the bit budget. Past the member's end, zeros are supplied instead of a
 * failure. GetBits counts every bit taken, so DataOverrun can later tell that the decoder read
 * more than the member holds.
 */
#include "archives/arj/arj_input.h"

#include <algorithm>

#include "archives/arj/arj_archive.h"

namespace arj {
namespace {

constexpr std::uint64_t kProgressStep = 30000;

void PaintProgress(const ArjState& state) {
  if (state.events != nullptr) state.events->Progress(state.progress_done, state.progress_total);
}

}  // namespace

void AddProgress(ArjState& state, std::uint64_t bytes, bool paint_now) {
  state.progress_done += bytes;
  // Example: with mark 0, a done count of 29000 plus 2000 gives 31000, which is at least 30000, so
  // the mark becomes 30000 and the bar is painted. The next paint comes at 60000.
  if (paint_now || state.progress_done >= state.progress_mark + kProgressStep) {
    // Rounding down to a multiple of the step keeps later paints on fixed boundaries, whatever
    // sizes the slices have.
    state.progress_mark = state.progress_done - state.progress_done % kProgressStep;
    PaintProgress(state);
  }
}

void StartMemberData(ArjState& state, std::uint32_t compressed_size) {
  state.data_left = compressed_size;
  state.data_count = 0;
  state.data_index = 0;
  state.bit_buffer = 0;
  state.bit_count = 0;
  state.bits_used = 0;
  // The budget is kept in 64 bits so that a 32-bit size times 8 cannot overflow.
  state.bits_available = static_cast<std::uint64_t>(compressed_size) * 8;
}

std::uint8_t NextDataByte(ArjState& state) {
  if (state.data_index == state.data_count) {
    // No read is made here. GetBits still counts the bits, so DataOverrun reports the shortfall.
    if (state.data_left == 0 || state.read_error) return 0;
    // The slice is capped by data_left, so bytes past this member (the next header) are never
    // taken.
    const std::size_t slice = std::min<std::size_t>(state.data_left, state.data_buffer.size());
    if (!ReadArchive(state, state.data_buffer.data(), slice)) return 0;
    state.data_left -= static_cast<std::uint32_t>(slice);
    state.data_count = slice;
    state.data_index = 0;
    AddProgress(state, slice, false);
  }
  return state.data_buffer[state.data_index++];
}

unsigned PeekBits(ArjState& state, int count) {
  while (state.bit_count < count) {
    // The buffer holds at most 15 + 8 = 23 meaningful bits for a count of 16 or less. Older bits
    // shifted out at the top are already consumed.
    state.bit_buffer = (state.bit_buffer << 8) | NextDataByte(state);
    state.bit_count += 8;
  }
  // Example: with 12 bits held and a count of 5, the shift is 7 and the mask is 0x1F, which gives
  // the oldest five of the twelve bits.
  return (state.bit_buffer >> (state.bit_count - count)) & ((1u << count) - 1);
}

unsigned GetBits(ArjState& state, int count) {
  const unsigned bits = PeekBits(state, count);
  // Only here are bits consumed. A peek leaves bit_count unchanged.
  state.bit_count -= count;
  state.bits_used += static_cast<std::uint64_t>(count);
  return bits;
}

bool DataOverrun(const ArjState& state) {
  return state.bits_used > state.bits_available || state.read_error;
}

}  // namespace arj

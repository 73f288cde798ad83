// The inflate decoder (RFC 1951) and the restore step of a deflate member.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Decoder results.
inline constexpr int kInflateOk = 0;
inline constexpr int kInflateBadData = 1;       // invalid code set, code or stored length
inline constexpr int kInflateBadBlockType = 2;  // block type 3
inline constexpr int kInflateOutOfMemory = 3;

struct InflateState {
  std::uint64_t bit_buffer = 0;  // LSB first; bits above bit_count are zero
  int bit_count = 0;
  // Where the next byte goes in the window: the history (the bytes before it, at most
  // 32768 of them this stream's own) from 0, the bytes not yet flushed from 32768.
  std::size_t window_position = 32768;
  std::uint64_t produced = 0;  // bytes this stream has produced so far
};

extern InflateState inflate_state;

void ResetInflate();

// Decodes one deflate stream from the input buffer into the window (flushed about every
// 32768 bytes, CRC-32 updated). Returns 0, or the decoder's error code.
int Inflate();

// The restore step of a deflate member (after its header): inflate, then the CRC-32 and
// length check against the trailer. 0 when restored and verified, 1 otherwise (reported).
int RestoreDeflateMember(int input_fd, int output_fd);

}  // namespace engine

// The deflate compressor (RFC 1951): the classic hash-chain parse with the level table,
// greedy for levels 1 to 3 and lazy above, and the block-type choice of the Huffman coder.
#pragma once

#include <cstdint>

namespace engine {

// Prepares a stream at `level` (1..9; any other value is taken as 6) reading from
// io.input_fd: loads the level's parameters, sets `extra_flags` to 4 for level 1 and 2 for
// level 9 (else leaves it), empties the bit output and the block, and fills the window.
// Input bytes update the running CRC-32 (reset it before), io.bytes_read and the progress
// (inputs above 100 bytes of io.input_size). A read error is reported and sets abort_state.
void DeflateInit(int level, std::uint8_t& extra_flags);

// Compresses the whole input into the output buffer (PutByte / FlushOutput).
// Returns 0, or 1 when abort_state became 1 during the run.
int Deflate();

}  // namespace engine

// The stream decoders. Each reads the current member's data (arj_input.h), writes through
// the dictionary (arj_window.h) and stops at the member's uncompressed size. 0 when the
// stream decoded cleanly, 1 when it was damaged: what was decoded up to then is written.
#pragma once

#include <cstdint>

#include "archives/arj/arj_state.h"

namespace arj {

// Methods 1 to 3: LZ77 with Huffman-coded blocks.
int DecodeCompressed(ArjState& state, std::uint32_t original_size);

// Method 4: LZ77 with unary-prefixed lengths and distances.
int DecodeFastest(ArjState& state, std::uint32_t original_size);

}  // namespace arj

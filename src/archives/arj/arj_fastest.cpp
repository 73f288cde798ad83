#include "archives/arj/arj_decode.h"

#include "archives/arj/arj_input.h"
#include "archives/arj/arj_window.h"

namespace arj {
namespace {

constexpr int kMaxLengthPrefix = 7;
constexpr int kMaxDistancePrefix = 4;
constexpr int kDistanceBaseBits = 9;
constexpr unsigned kMatchLengthBias = 2;

// A run of up to `max_ones` one-bits, then as many more value bits as ones on top of
// `base_bits`: value = 2^(base + n) - 2^base + the bits.
unsigned ReadPrefixed(ArjState& state, int max_ones, int base_bits) {
  int ones = 0;
  while (ones < max_ones && GetBits(state, 1) == 1) ++ones;
  const int width = base_bits + ones;
  return (1u << width) - (1u << base_bits) + GetBits(state, width);
}

}  // namespace

int DecodeFastest(ArjState& state, std::uint32_t original_size) {
  Window window;
  window.limit = original_size;
  int result = 0;
  while (window.produced < window.limit) {
    const unsigned length_code = ReadPrefixed(state, kMaxLengthPrefix, 0);
    if (length_code == 0) {
      PutLiteral(state, window, static_cast<std::uint8_t>(GetBits(state, 8)));
    } else {
      const unsigned distance = ReadPrefixed(state, kMaxDistancePrefix, kDistanceBaseBits);
      if (DataOverrun(state) ||
          !CopyMatch(state, window, distance, length_code + kMatchLengthBias)) {
        result = 1;
        break;
      }
    }
    if (DataOverrun(state)) {
      result = 1;
      break;
    }
  }
  FlushWindow(state, window);
  return result;
}

}  // namespace arj

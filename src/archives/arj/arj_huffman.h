// Canonical Huffman codes of the compressed methods, read most significant bit first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "archives/arj/arj_state.h"

namespace arj {

inline constexpr int kMaxCodeLength = 16;
inline constexpr std::size_t kMaxSymbols = 510;
inline constexpr int kLookupBits = 10;  // codes up to this long are found in one look-up

struct HuffmanTable {
  std::array<std::uint16_t, kMaxCodeLength + 1> counts{};  // codes of each length
  std::array<std::uint16_t, kMaxSymbols> symbols{};        // by code, shortest first
  // By the next kLookupBits bits: symbol << 5 | code length, or 0 for a longer code.
  std::array<std::uint16_t, 1u << kLookupBits> lookup{};
  int single = -1;  // when set, every code is this symbol and takes no bits
};

// Builds the codes from their lengths (0 = unused). -1 when the lengths over-subscribe
// or do not fill the code space, or a length exceeds 16.
int BuildHuffmanTable(HuffmanTable& table, const std::uint8_t* lengths, std::size_t count);

// A table whose only symbol takes no bits.
void SetSingleSymbol(HuffmanTable& table, int symbol);

// The next symbol from the member's bits, or -1.
int DecodeSymbol(ArjState& state, const HuffmanTable& table);

}  // namespace arj

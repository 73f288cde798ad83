/*
 * Builds canonical Huffman tables from code lengths and decodes symbols with them.
 * BuildHuffmanTable rejects incomplete or over-full codes, orders symbols by length and then by
 * index, and fills a 10-bit look-up for short codes. DecodeSymbol tries that look-up first and
 * otherwise walks the counts bit by bit.
 */
#include "archives/arj/arj_huffman.h"

#include "archives/arj/arj_input.h"

namespace arj {

int BuildHuffmanTable(HuffmanTable& table, const std::uint8_t* lengths, std::size_t count) {
  if (count > kMaxSymbols) return -1;
  table = HuffmanTable{};
  for (std::size_t i = 0; i < count; ++i) {
    if (lengths[i] > kMaxCodeLength) return -1;
    ++table.counts[lengths[i]];
  }
  // Length 0 marks an unused symbol, so it takes no code space.
  table.counts[0] = 0;
  long left = 1;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    // Example: lengths {1,2,2} give left = 2-1 = 1, then 2-2 = 0, a complete code.
    left = 2 * left - table.counts[length];
    if (left < 0) return -1;  // over-subscribed
  }
  if (left != 0) return -1;  // incomplete
  std::array<std::uint16_t, kMaxCodeLength + 1> offsets{};
  for (int length = 1; length < kMaxCodeLength; ++length)
    offsets[length + 1] = static_cast<std::uint16_t>(offsets[length] + table.counts[length]);
  for (std::size_t i = 0; i < count; ++i) {
    if (lengths[i] != 0) table.symbols[offsets[lengths[i]]++] = static_cast<std::uint16_t>(i);
  }
  // Canonical codes, shortest first: each short code fills the look-up slots it prefixes.
  unsigned code = 0;
  std::size_t index = 0;
  for (int length = 1; length <= kLookupBits; ++length) {
    for (int n = 0; n < table.counts[length]; ++n, ++code, ++index) {
      const unsigned first = code << (kLookupBits - length);
      const unsigned slots = 1u << (kLookupBits - length);
      // The length is at least 1, so an entry is never 0; 0 marks a code longer than kLookupBits.
      const auto entry = static_cast<std::uint16_t>(table.symbols[index] << 5 | length);
      for (unsigned slot = first; slot < first + slots; ++slot) table.lookup[slot] = entry;
    }
    code <<= 1;
  }
  return 0;
}

void SetSingleSymbol(HuffmanTable& table, int symbol) {
  table = HuffmanTable{};
  table.single = symbol;
}

int DecodeSymbol(ArjState& state, const HuffmanTable& table) {
  if (table.single >= 0) return table.single;
  const std::uint16_t entry = table.lookup[PeekBits(state, kLookupBits)];
  if (entry != 0) {
    GetBits(state, entry & 0x1F);
    return entry >> 5;
  }
  // A longer code: bit by bit, counting the codes of each length.
  int code = 0;
  int first = 0;
  int index = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    code |= static_cast<int>(GetBits(state, 1));
    const int count = table.counts[length];
    // code - first is the code's rank among the codes of this length.
    if (code - first < count) return table.symbols[index + code - first];
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  // Reached when 16 bits match no code, as with a table whose counts are all zero.
  return -1;
}

}  // namespace arj

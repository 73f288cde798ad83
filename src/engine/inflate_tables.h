// Multi-level decoding tables for the canonical Huffman codes of inflate.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Operation values of a table entry.
inline constexpr std::uint8_t kOpEndOfBlock = 15;
inline constexpr std::uint8_t kOpLiteral = 16;  // also a plain symbol of the code-length code
inline constexpr std::uint8_t kOpInvalid = 99;
// 0..14: a length or distance base with that many extra bits;
// above 16: a sub-table with (op - 16) index bits at `value`.

struct TableEntry {
  std::uint8_t op = kOpInvalid;
  std::uint8_t bits = 0;    // code bits this entry consumes
  std::uint16_t value = 0;  // literal, base, or sub-table offset
};

struct DecodeTable {
  int root_bits = 0;
  std::vector<TableEntry> entries;  // the root table, then the sub-tables
};

enum class TableKind { kCodeLength, kLiteralLength, kDistance };

inline constexpr int kMaxSymbols = 288;  // the fixed literal/length code's
inline constexpr int kMaxRootBits = 11;

// Builds the table for `count` code lengths (0 = unused, at most 15; count at most
// kMaxSymbols, root_bits at most kMaxRootBits). An over-subscribed
// set is refused, and so is an incomplete one, except a lone code of one bit and an empty
// distance set (a block of literals only), which RFC 1951 streams use. May throw
// std::bad_alloc.
bool BuildDecodeTable(const std::uint8_t* lengths, int count, int root_bits, TableKind kind,
                      DecodeTable& table);

}  // namespace engine

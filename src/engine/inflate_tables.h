// Multi-level decoding tables for the canonical Huffman codes of inflate.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A table entry, packed into one word so that the decoder's inner loop keeps it in a
// register and needs few instructions to use it:
//   bits 0-7    the bits the entry takes from the input: the code's, and for a length or a
//               distance its extra bits too (a sub-table link: the root's bits); at most
//               28, so bits 6 and 7 stay clear
//   bits 8-11   a length's or distance's own code bits, where its extra bits start (a
//               sub-table link: the sub-table's index bits)
//   bits 12-15  the kind, one of the flags below (none for a length or distance base)
//   bits 16-31  the literal (or code-length symbol), the length or distance base, or the
//               sub-table's offset
using TableEntry = std::uint32_t;

inline constexpr TableEntry kEntryLiteral = 0x8000;
inline constexpr TableEntry kEntrySubTable = 0x4000;
inline constexpr TableEntry kEntryEndOfBlock = 0x2000;
inline constexpr TableEntry kEntryInvalid = 0x1000;
inline constexpr TableEntry kEntryExceptional = kEntryEndOfBlock | kEntryInvalid;

// Masked to 6 bits, as 64-bit shifts mask their count: a shift by it needs no masking.
constexpr unsigned EntryBits(TableEntry entry) {
  return entry & 0x3F;
}
constexpr unsigned EntryCodeBits(TableEntry entry) {
  return (entry >> 8) & 0xF;
}
constexpr unsigned EntryValue(TableEntry entry) {
  return entry >> 16;
}

// A length or distance: the base plus the extra bits that follow the code in `bits`, the
// bit buffer as it stood before the entry's bits were dropped.
constexpr unsigned EntryBasePlusExtra(TableEntry entry, std::uint64_t bits) {
  const std::uint64_t entry_bits = bits & ((std::uint64_t{1} << EntryBits(entry)) - 1);
  return EntryValue(entry) + static_cast<unsigned>(entry_bits >> EntryCodeBits(entry));
}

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

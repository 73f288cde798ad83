#include "engine/inflate_tables.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr int kMaxCodeBits = 15;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

TableEntry MakeEntry(unsigned value, TableEntry kind, unsigned extra_bits) {
  return static_cast<TableEntry>(value << 16) | kind | extra_bits;
}

// What a decoded symbol means, before its code bits are known: an entry whose bit counts
// hold only the extra bits.
TableEntry SymbolEntry(TableKind kind, int symbol) {
  const auto index = static_cast<std::size_t>(symbol);
  switch (kind) {
    case TableKind::kCodeLength:
      return MakeEntry(static_cast<unsigned>(symbol), kEntryLiteral, 0);
    case TableKind::kLiteralLength:
      if (symbol < 256) return MakeEntry(static_cast<unsigned>(symbol), kEntryLiteral, 0);
      if (symbol == 256) return MakeEntry(0, kEntryEndOfBlock, 0);
      if (symbol < 286) return MakeEntry(kLengthBase[index - 257], 0, kLengthExtra[index - 257]);
      break;
    case TableKind::kDistance:
      if (symbol < 30) return MakeEntry(kDistanceBase[index], 0, kDistanceExtra[index]);
      break;
  }
  return MakeEntry(0, kEntryInvalid, 0);  // 286 and 287, distances 30 and 31: never valid
}

// The entry once its code's length is known: the code's bits are taken too, and the extra
// bits start behind them.
TableEntry WithCodeBits(TableEntry entry, int code_bits) {
  const auto bits = static_cast<TableEntry>(code_bits);
  return entry + (bits << 8) + bits;
}

constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
  std::array<std::uint8_t, 256> reversed{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit)
      if (byte & (1u << bit)) reversed[byte] |= static_cast<std::uint8_t>(0x80u >> bit);
  }
  return reversed;
}();

// The low `bits` bits of `code` in reverse order (bits <= 16): codes are sent from their
// most significant bit, the bit buffer takes bits from its least significant one.
std::uint32_t Reverse(std::uint32_t code, int bits) {
  const std::uint32_t reversed16 = (static_cast<std::uint32_t>(kReversedBytes[code & 0xFF]) << 8) |
                                   kReversedBytes[(code >> 8) & 0xFF];
  return reversed16 >> (16 - bits);
}

}  // namespace

bool BuildDecodeTable(const std::uint8_t* lengths, int count, int root_bits, TableKind kind,
                      DecodeTable& table) {
  if (count > kMaxSymbols || root_bits > kMaxRootBits) return false;
  std::array<int, kMaxCodeBits + 1> per_length{};
  int max_length = 0;
  for (int s = 0; s < count; ++s) {
    if (lengths[s] > kMaxCodeBits) return false;
    ++per_length[lengths[s]];
    if (lengths[s] > max_length) max_length = lengths[s];
  }
  int left = 1;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    left = (left << 1) - per_length[len];
    if (left < 0) return false;  // over-subscribed
  }
  if (left > 0) {
    const bool lone_one_bit_code = max_length == 1 && kind != TableKind::kCodeLength;
    const bool no_distances = max_length == 0 && kind == TableKind::kDistance;
    if (!lone_one_bit_code && !no_distances) return false;
  }

  std::array<std::uint32_t, kMaxCodeBits + 2> next_code{};
  for (int len = 1; len <= kMaxCodeBits; ++len)
    next_code[len + 1] = (next_code[len] + static_cast<std::uint32_t>(per_length[len])) << 1;

  const std::size_t root_size = std::size_t{1} << root_bits;
  table.root_bits = root_bits;
  table.entries.resize(root_size);

  // The codes, the symbols in canonical order (by length), and for the codes longer than
  // the root the sub-table each root prefix needs, sized by its longest code.
  std::array<std::uint32_t, kMaxSymbols> codes{};
  std::array<std::uint16_t, kMaxSymbols> by_length{};
  std::array<int, kMaxCodeBits + 2> first_of_length{};
  for (int len = 1; len <= kMaxCodeBits; ++len)
    first_of_length[len + 1] = first_of_length[len] + per_length[len];
  std::array<std::uint8_t, std::size_t{1} << kMaxRootBits> sub_bits{};
  std::array<std::uint16_t, std::size_t{1} << kMaxRootBits> long_prefixes;
  std::size_t long_prefix_count = 0;
  {
    auto next = next_code;
    auto place = first_of_length;
    for (int s = 0; s < count; ++s) {
      const int len = lengths[s];
      if (len == 0) continue;
      const std::uint32_t code = Reverse(next[len]++, len);
      codes[static_cast<std::size_t>(s)] = code;
      by_length[static_cast<std::size_t>(place[len]++)] = static_cast<std::uint16_t>(s);
      if (len > root_bits) {
        std::uint8_t& bits = sub_bits[code & (root_size - 1)];
        if (bits == 0) long_prefixes[long_prefix_count++] = static_cast<std::uint16_t>(code);
        if (len - root_bits > bits) bits = static_cast<std::uint8_t>(len - root_bits);
      }
    }
  }

  // The root by doubling: once the codes of up to `len` bits are in place, the first
  // 2^len entries repeat through the table, so each code is written once and the table
  // copied, in place of one strided fill per code. Entries no code reaches stay invalid:
  // in a complete code they are the long codes' prefixes, which get their links below.
  table.entries[0] = table.entries[1] = WithCodeBits(MakeEntry(0, kEntryInvalid, 0), root_bits);
  for (int len = 1; len <= root_bits; ++len) {
    const std::size_t half = std::size_t{1} << (len - 1);
    if (len > 1) std::copy_n(table.entries.begin(), half, table.entries.begin() + half);
    for (int k = first_of_length[len]; k < first_of_length[len + 1]; ++k) {
      const int s = by_length[static_cast<std::size_t>(k)];
      table.entries[codes[static_cast<std::size_t>(s)]] = WithCodeBits(SymbolEntry(kind, s), len);
    }
  }

  for (std::size_t i = 0; i < long_prefix_count; ++i) {
    const std::size_t prefix = long_prefixes[i] & (root_size - 1);
    const std::size_t offset = table.entries.size();
    table.entries[prefix] =
        MakeEntry(static_cast<unsigned>(offset), kEntrySubTable, static_cast<unsigned>(root_bits)) |
        static_cast<TableEntry>(sub_bits[prefix] << 8);
    // Complete as well: every sub-table entry is written below.
    table.entries.resize(offset + (std::size_t{1} << sub_bits[prefix]));
  }
  for (int k = first_of_length[root_bits + 1]; k < first_of_length[kMaxCodeBits + 1]; ++k) {
    const int s = by_length[static_cast<std::size_t>(k)];
    const int len = lengths[s];
    const std::uint32_t code = codes[static_cast<std::size_t>(s)];
    const std::size_t prefix = code & (root_size - 1);
    const std::size_t offset = EntryValue(table.entries[prefix]);
    const std::size_t size = std::size_t{1} << sub_bits[prefix];
    const TableEntry entry = WithCodeBits(SymbolEntry(kind, s), len - root_bits);
    for (std::size_t i = code >> root_bits; i < size; i += std::size_t{1} << (len - root_bits))
      table.entries[offset + i] = entry;
  }
  return true;
}

}  // namespace engine

/*
 * Decodes ARJ methods 1 to 3: blocks of Huffman-coded literals and matches written through a
 * window until `original_size` bytes are produced. Each block opens with a 16-bit code count and
 * three tables read in order: code lengths, characters and lengths, then positions, with the
 * character table coded by the code-length table. Any out-of-range count, bad symbol or read past
 * the data ends the decode with 1. The window is always flushed.
 */
#include "archives/arj/arj_decode.h"

#include <array>

#include "archives/arj/arj_huffman.h"
#include "archives/arj/arj_input.h"
#include "archives/arj/arj_window.h"

namespace arj {
namespace {

constexpr int kCharCodes = 510;  // 256 literals and match lengths 3 to 256
constexpr int kCodeLengthCodes = 19;
constexpr int kPositionCodes = 17;
constexpr int kCharCountBits = 9;
constexpr int kCodeLengthCountBits = 5;
constexpr int kPositionCountBits = 5;
// For example, after the third code length two bits give 0 to 3 further zero lengths.
constexpr int kZeroRunAfter = 3;  // the code-length table sends a zero run after 3 lengths
constexpr int kNoZeroRun = -1;
constexpr int kFirstMatchCode = 256;
// Match codes start at 256, so code 256 gives length 3 and code 509 gives length 256.
constexpr int kMatchLengthBias = 253;
static_assert(kCharCodes <= static_cast<int>(kMaxSymbols));

struct BlockTables {
  HuffmanTable code_lengths;
  HuffmanTable chars;
  HuffmanTable positions;
};

// A table of 3-bit lengths (7 and above extended by one-bits), or a single code.
int ReadShortTable(ArjState& state, HuffmanTable& table, int symbols, int count_bits,
                   int zero_run_after) {
  // A count of zero means the block uses one symbol for every code, read with the same width.
  const int count = static_cast<int>(GetBits(state, count_bits));
  if (count == 0) {
    const int symbol = static_cast<int>(GetBits(state, count_bits));
    if (symbol >= symbols) return -1;
    SetSingleSymbol(table, symbol);
    return 0;
  }
  if (count > symbols) return -1;
  std::array<std::uint8_t, kCodeLengthCodes> lengths{};
  int i = 0;
  while (i < count) {
    int length = static_cast<int>(GetBits(state, 3));
    // Lengths of 7 and more are unary-extended: 7 followed by bits 1,1,0 reads as 9; going past
    // kMaxCodeLength is rejected.
    if (length == 7) {
      while (GetBits(state, 1) == 1) {
        if (++length > kMaxCodeLength) return -1;
      }
    }
    lengths[i++] = static_cast<std::uint8_t>(length);
    // With kNoZeroRun (-1) this never matches, so the position table has no zero run.
    if (i == zero_run_after) {
      const int zeros = static_cast<int>(GetBits(state, 2));
      // Skipping past the symbol count would make the table larger than its alphabet.
      if (i + zeros > symbols) return -1;
      i += zeros;  // the lengths are zero already
    }
  }
  return BuildHuffmanTable(table, lengths.data(), static_cast<std::size_t>(symbols));
}

// The character/length table, its lengths coded with the code-length table.
int ReadCharTable(ArjState& state, BlockTables& tables) {
  const int count = static_cast<int>(GetBits(state, kCharCountBits));
  if (count == 0) {
    const int symbol = static_cast<int>(GetBits(state, kCharCountBits));
    if (symbol >= kCharCodes) return -1;
    SetSingleSymbol(tables.chars, symbol);
    return 0;
  }
  if (count > kCharCodes) return -1;
  std::array<std::uint8_t, kCharCodes> lengths{};
  int i = 0;
  while (i < count) {
    const int code = DecodeSymbol(state, tables.code_lengths);
    if (code < 0 || DataOverrun(state)) return -1;
    // Codes 0 to 2 are zero runs: 1 zero, 3 to 18 zeros (4 bits + 3), or 20 to 531 zeros (9 bits +
    // 20); any other code c gives length c - 2.
    if (code <= 2) {
      const int zeros = code == 0   ? 1
                        : code == 1 ? static_cast<int>(GetBits(state, 4)) + 3
                                    : static_cast<int>(GetBits(state, kCharCountBits)) + 20;
      if (i + zeros > kCharCodes) return -1;
      i += zeros;
    } else {
      lengths[i++] = static_cast<std::uint8_t>(code - 2);
    }
  }
  return BuildHuffmanTable(tables.chars, lengths.data(), kCharCodes);
}

int ReadBlockTables(ArjState& state, BlockTables& tables) {
  if (ReadShortTable(state, tables.code_lengths, kCodeLengthCodes, kCodeLengthCountBits,
                     kZeroRunAfter) != 0)
    return -1;
  if (ReadCharTable(state, tables) != 0) return -1;
  if (ReadShortTable(state, tables.positions, kPositionCodes, kPositionCountBits, kNoZeroRun) != 0)
    return -1;
  // The tables are rejected if building them read past the end of the compressed data.
  return DataOverrun(state) ? -1 : 0;
}

int DecodeDistance(ArjState& state, const BlockTables& tables) {
  const int code = DecodeSymbol(state, tables.positions);
  if (code <= 1) return code;
  // Codes 0 and 1 stand for themselves; code c ≥ 2 gives 2^(c-1) plus c-1 extra bits, so code 5
  // covers 16 to 31.
  return (1 << (code - 1)) + static_cast<int>(GetBits(state, code - 1));
}

}  // namespace

int DecodeCompressed(ArjState& state, std::uint32_t original_size) {
  BlockTables tables;  // read at the start of each block
  Window window;
  window.limit = original_size;
  std::uint16_t block_left = 0;
  int result = 0;
  // Decoding stops once the window has produced `original_size` bytes, even in the middle of a
  // block.
  while (window.produced < window.limit) {
    if (block_left == 0) {
      // New tables are read whenever the previous block's code count runs out.
      block_left = static_cast<std::uint16_t>(GetBits(state, 16));
      if (ReadBlockTables(state, tables) != 0) {
        result = 1;
        break;
      }
    }
    // Decrementing the 16-bit count wraps 0 to 65535, so a block announced as 0 holds 65536 codes.
    --block_left;  // a count of 0 stands for 65536 codes
    const int code = DecodeSymbol(state, tables.chars);
    if (code < 0) {
      result = 1;
      break;
    }
    if (code < kFirstMatchCode) {
      PutLiteral(state, window, static_cast<std::uint8_t>(code));
    } else {
      const int distance = DecodeDistance(state, tables);
      if (distance < 0 || DataOverrun(state) ||
          !CopyMatch(state, window, static_cast<unsigned>(distance),
                     static_cast<unsigned>(code - kMatchLengthBias))) {
        result = 1;
        break;
      }
    }
    // Checked after every code so garbage read past the data never reaches the output.
    if (DataOverrun(state)) {
      result = 1;
      break;
    }
  }
  // The window is flushed on error too, so whatever was decoded before the failure is written.
  FlushWindow(state, window);
  return result;
}

}  // namespace arj

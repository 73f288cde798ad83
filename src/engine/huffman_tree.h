// Length-limited Huffman codes for the deflate block coder: a tree built from symbol
// frequencies, its code lengths capped at the alphabet's maximum and its canonical codes.
#pragma once

#include <array>
#include <cstdint>

#include "engine/bit_output.h"

namespace engine {

inline constexpr int kMaxCodeBits = 15;  // literal/length and distance codes
inline constexpr int kMaxBitLengthBits = 7;

struct TreeNode {
  std::uint16_t freq = 0;  // a leaf's frequency, or the sum of the leaves below a node
  std::uint16_t code = 0;  // the code as sent (bit-reversed), once assigned
  std::uint16_t dad = 0;   // parent node while the tree is built
  std::uint16_t len = 0;   // code length in bits (0: symbol unused)
};

// One alphabet's tree: `tree` holds 2 * elems + 1 nodes (the leaves first).
struct TreeDesc {
  TreeNode* tree = nullptr;
  const TreeNode* static_tree = nullptr;  // the fixed codes, to cost the same symbols
  const std::uint8_t* extra_bits = nullptr;
  int extra_base = 0;  // first symbol that has extra bits
  int elems = 0;
  int max_length = 0;
  int max_code = -1;  // largest symbol in use, set by BuildTree
};

// Bits the symbols of a block need with the dynamic and with the fixed codes.
struct BlockCost {
  std::uint32_t dynamic_bits = 0;
  std::uint32_t fixed_bits = 0;
};

inline constexpr int kHeapSize = 2 * 286 + 1;  // enough for the largest alphabet

// Scratch of one tree construction; the heap is 1-based.
struct HeapState {
  std::array<int, kHeapSize> heap{};
  // The sort key of the node at each heap position: its frequency above its subtree's
  // depth (8 bits), so that one compare orders by frequency, then by depth.
  std::array<std::uint32_t, kHeapSize + 1> heap_key{};
  int heap_len = 0;  // heap entries in use
  int heap_max = 0;  // sorted nodes fill the array from its end
  std::array<int, kMaxCodeBits + 1> bl_count{};
};

// Builds the tree from the leaves' frequencies, sets code lengths and codes and adds the
// block's bits to `cost`. A tree always gets at least two codes: symbols with frequency 1
// are added when fewer than two are used.
void BuildTree(TreeDesc& desc, BlockCost& cost, HeapState& hs);

// Canonical codes for the lengths of symbols 0..max_code.
constexpr void AssignCodes(TreeNode* tree, int max_code) {
  std::array<int, kMaxCodeBits + 1> count{};
  for (int n = 0; n <= max_code; ++n) count[tree[n].len]++;
  count[0] = 0;
  std::array<unsigned, kMaxCodeBits + 1> next_code{};
  unsigned code = 0;
  for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
    code = (code + static_cast<unsigned>(count[bits - 1])) << 1;
    next_code[bits] = code;
  }
  for (int n = 0; n <= max_code; ++n) {
    const int len = tree[n].len;
    if (len == 0) continue;
    tree[n].code = static_cast<std::uint16_t>(ReverseBits(next_code[len]++, len));
  }
}

}  // namespace engine

// Length-limited Huffman codes for the deflate block coder: a tree built from symbol
// frequencies, its code lengths capped at the alphabet's maximum and its canonical codes.
#pragma once

#include <cstdint>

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

// Builds the tree from the leaves' frequencies, sets code lengths and codes and adds the
// block's bits to `cost`. A tree always gets at least two codes: symbols with frequency 1
// are added when fewer than two are used.
void BuildTree(TreeDesc& desc, BlockCost& cost);

// Canonical codes for the lengths of symbols 0..max_code.
void AssignCodes(TreeNode* tree, int max_code);

}  // namespace engine

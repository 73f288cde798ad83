#include "engine/huffman_tree.h"

namespace engine {
namespace {

constexpr int kSmallest = 1;  // heap index of the least frequent node
constexpr int kDepthBits = 8;
constexpr std::uint32_t kDepthMask = (1u << kDepthBits) - 1;
constexpr std::uint32_t kNoChild = ~0u;  // a key no node has: a missing child never wins

std::uint32_t SortKey(std::uint16_t freq, std::uint32_t depth) {
  return std::uint32_t{freq} << kDepthBits | (depth & kDepthMask);
}

// Smaller key first; on equal keys (the same frequency and depth) the node moving down
// stays above. The child choice is a select, not a branch: which is smaller is a coin toss.
void SiftDown(HeapState& hs, int k) {
  const int v = hs.heap[k];
  const std::uint32_t v_key = hs.heap_key[k];
  const int len = hs.heap_len;
  hs.heap_key[len + 1] = kNoChild;
  int j = k << 1;
  while (j <= len) {
    j += hs.heap_key[j + 1] <= hs.heap_key[j] ? 1 : 0;
    if (v_key <= hs.heap_key[j]) break;
    hs.heap[k] = hs.heap[j];
    hs.heap_key[k] = hs.heap_key[j];
    k = j;
    j <<= 1;
  }
  hs.heap[k] = v;
  hs.heap_key[k] = v_key;
}

// Moves leaves until no code is longer than the maximum, then gives the lengths back to
// the leaves in frequency order, keeping the cost in step.
void RepairOverflow(TreeDesc& desc, int overflow, BlockCost& cost, HeapState& hs) {
  TreeNode* tree = desc.tree;
  const int max_length = desc.max_length;
  do {
    int bits = max_length - 1;
    while (hs.bl_count[bits] == 0) --bits;
    hs.bl_count[bits]--;         // a leaf moves one level down,
    hs.bl_count[bits + 1] += 2;  // with an overflowing leaf as its sibling
    hs.bl_count[max_length]--;
    overflow -= 2;
  } while (overflow > 0);

  int h = kHeapSize;
  for (int bits = max_length; bits != 0; --bits) {
    int n = hs.bl_count[bits];
    while (n != 0) {
      const int m = hs.heap[--h];
      if (m > desc.max_code) continue;
      if (tree[m].len != bits) {
        cost.dynamic_bits += static_cast<std::uint32_t>((bits - tree[m].len) * tree[m].freq);
        tree[m].len = static_cast<std::uint16_t>(bits);
      }
      --n;
    }
  }
}

// Code lengths from the parent links, walking the sorted nodes from the root down.
void ComputeLengths(TreeDesc& desc, BlockCost& cost, HeapState& hs) {
  TreeNode* tree = desc.tree;
  hs.bl_count.fill(0);
  int overflow = 0;
  tree[hs.heap[hs.heap_max]].len = 0;  // the root
  for (int h = hs.heap_max + 1; h < kHeapSize; ++h) {
    const int n = hs.heap[h];
    int bits = tree[tree[n].dad].len + 1;
    if (bits > desc.max_length) {
      bits = desc.max_length;
      ++overflow;
    }
    tree[n].len = static_cast<std::uint16_t>(bits);
    if (n > desc.max_code) continue;  // not a leaf

    hs.bl_count[bits]++;
    const int xbits = n >= desc.extra_base ? desc.extra_bits[n - desc.extra_base] : 0;
    const std::uint32_t f = tree[n].freq;
    cost.dynamic_bits += f * static_cast<std::uint32_t>(bits + xbits);
    if (desc.static_tree != nullptr)
      cost.fixed_bits += f * static_cast<std::uint32_t>(desc.static_tree[n].len + xbits);
  }
  if (overflow != 0) RepairOverflow(desc, overflow, cost, hs);
}

}  // namespace

void BuildTree(TreeDesc& desc, BlockCost& cost, HeapState& hs) {
  TreeNode* tree = desc.tree;
  hs.heap_len = 0;
  hs.heap_max = kHeapSize;
  int max_code = -1;
  for (int n = 0; n < desc.elems; ++n) {
    if (tree[n].freq != 0) {
      hs.heap[++hs.heap_len] = max_code = n;
      hs.heap_key[hs.heap_len] = SortKey(tree[n].freq, 0);
    } else {
      tree[n].len = 0;
    }
  }
  // Deflate needs two codes at least; the added symbols are never sent, so their bit
  // (length 1, frequency 1) is taken off the cost again.
  while (hs.heap_len < 2) {
    const int added = max_code < 2 ? ++max_code : 0;
    hs.heap[++hs.heap_len] = added;
    tree[added].freq = 1;
    hs.heap_key[hs.heap_len] = SortKey(1, 0);
    cost.dynamic_bits--;
    if (desc.static_tree != nullptr) cost.fixed_bits -= desc.static_tree[added].len;
  }
  desc.max_code = max_code;

  for (int n = hs.heap_len / 2; n >= 1; --n) SiftDown(hs, n);

  int node = desc.elems;  // next internal node
  do {
    const int n = hs.heap[kSmallest];
    const std::uint32_t n_depth = hs.heap_key[kSmallest] & kDepthMask;
    hs.heap[kSmallest] = hs.heap[hs.heap_len];
    hs.heap_key[kSmallest] = hs.heap_key[hs.heap_len--];
    SiftDown(hs, kSmallest);
    const int m = hs.heap[kSmallest];
    const std::uint32_t m_depth = hs.heap_key[kSmallest] & kDepthMask;

    hs.heap[--hs.heap_max] = n;
    hs.heap[--hs.heap_max] = m;
    tree[node].freq = static_cast<std::uint16_t>(tree[n].freq + tree[m].freq);
    tree[n].dad = tree[m].dad = static_cast<std::uint16_t>(node);
    hs.heap[kSmallest] = node;
    hs.heap_key[kSmallest] = SortKey(tree[node].freq, (n_depth >= m_depth ? n_depth : m_depth) + 1);
    ++node;
    SiftDown(hs, kSmallest);
  } while (hs.heap_len >= 2);
  hs.heap[--hs.heap_max] = hs.heap[kSmallest];

  ComputeLengths(desc, cost, hs);
  AssignCodes(tree, max_code);
}

}  // namespace engine

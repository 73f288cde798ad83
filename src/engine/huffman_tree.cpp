#include "engine/huffman_tree.h"

namespace engine {
namespace {

constexpr int kSmallest = 1;  // heap index of the least frequent node

// Smaller frequency first; on a tie the shallower subtree, so that lengths stay short.
bool Smaller(const HeapState& hs, const TreeNode* tree, int n, int m) {
  return tree[n].freq < tree[m].freq ||
         (tree[n].freq == tree[m].freq && hs.depth[n] <= hs.depth[m]);
}

void SiftDown(HeapState& hs, const TreeNode* tree, int k) {
  const int v = hs.heap[k];
  int j = k << 1;
  while (j <= hs.heap_len) {
    if (j < hs.heap_len && Smaller(hs, tree, hs.heap[j + 1], hs.heap[j])) ++j;
    if (Smaller(hs, tree, v, hs.heap[j])) break;
    hs.heap[k] = hs.heap[j];
    k = j;
    j <<= 1;
  }
  hs.heap[k] = v;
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
      hs.depth[n] = 0;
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
    hs.depth[added] = 0;
    cost.dynamic_bits--;
    if (desc.static_tree != nullptr) cost.fixed_bits -= desc.static_tree[added].len;
  }
  desc.max_code = max_code;

  for (int n = hs.heap_len / 2; n >= 1; --n) SiftDown(hs, tree, n);

  int node = desc.elems;  // next internal node
  do {
    const int n = hs.heap[kSmallest];
    hs.heap[kSmallest] = hs.heap[hs.heap_len--];
    SiftDown(hs, tree, kSmallest);
    const int m = hs.heap[kSmallest];

    hs.heap[--hs.heap_max] = n;
    hs.heap[--hs.heap_max] = m;
    tree[node].freq = static_cast<std::uint16_t>(tree[n].freq + tree[m].freq);
    hs.depth[node] =
        static_cast<std::uint8_t>((hs.depth[n] >= hs.depth[m] ? hs.depth[n] : hs.depth[m]) + 1);
    tree[n].dad = tree[m].dad = static_cast<std::uint16_t>(node);
    hs.heap[kSmallest] = node++;
    SiftDown(hs, tree, kSmallest);
  } while (hs.heap_len >= 2);
  hs.heap[--hs.heap_max] = hs.heap[kSmallest];

  ComputeLengths(desc, cost, hs);
  AssignCodes(tree, max_code);
}

}  // namespace engine

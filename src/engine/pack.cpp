// The pack decoder: a Huffman code sent as the number of leaves of each length and the
// leaf bytes in order of length. At every length the internal nodes take the lowest code
// values and the leaves the highest; the last leaf of the longest length ends the data.
#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/io.h"
#include "engine/legacy.h"
#include "engine/legacy_bits.h"
#include "platform/host.h"
#include "treatment/abandon.h"
#include "treatment/state.h"

namespace engine {
namespace {

using legacy_bits::PeekBits;
using legacy_bits::SkipBits;
using treatment::state;

constexpr int kMaxCodeLength = 24;
constexpr int kLookupBits = 12;
constexpr std::size_t kByteValues = 256;
constexpr const char* kErrorCaption = "Brivana error";
constexpr const char* kNotValidText = "Compressed data not valid";

struct PackTree {
  int max_length = 0;
  std::array<std::uint32_t, kMaxCodeLength + 1> leaves{};    // per length; the end code counts
  std::array<std::uint32_t, kMaxCodeLength + 1> internal{};  // internal nodes per length
  std::array<std::uint32_t, kMaxCodeLength + 1> base{};      // first leaf's index in `bytes`
  std::array<std::uint8_t, kByteValues> bytes{};
  int lookup_bits = 0;
  std::array<std::uint8_t, std::size_t{1} << kLookupBits> lookup{};  // length, 0 = longer
};

PackTree tree;

bool ReadTree() {
  tree.max_length = NextInputByte();
  if (state.abort_state == treatment::kAbortError) return false;
  if (tree.max_length < 1 || tree.max_length > kMaxCodeLength) return false;
  std::uint32_t byte_leaves = 0;
  for (int length = 1; length <= tree.max_length; ++length) {
    tree.leaves[length] = static_cast<std::uint32_t>(NextInputByte());
    byte_leaves += tree.leaves[length];
  }
  if (state.abort_state == treatment::kAbortError) return false;
  // The longest length is sent less two: one more leaf with a byte, and the end code.
  ++tree.leaves[tree.max_length];
  ++byte_leaves;
  if (byte_leaves > kByteValues) return false;
  std::uint32_t index = 0;
  for (int length = 1; length <= tree.max_length; ++length) {
    tree.base[length] = index;
    for (std::uint32_t n = 0; n < tree.leaves[length]; ++n)
      tree.bytes[index++] = static_cast<std::uint8_t>(NextInputByte());
  }
  if (state.abort_state == treatment::kAbortError) return false;
  ++tree.leaves[tree.max_length];

  // The code must fill its space exactly: no length may hold more leaves than it has
  // nodes, and no node may be left without children.
  std::uint32_t nodes = 2;
  for (int length = 1; length <= tree.max_length; ++length) {
    if (tree.leaves[length] > nodes) return false;
    tree.internal[length] = nodes - tree.leaves[length];
    nodes = tree.internal[length] * 2;
  }
  if (nodes != 0) return false;

  tree.lookup_bits = std::min(tree.max_length, kLookupBits);
  tree.lookup.fill(0);
  for (int length = 1; length <= tree.lookup_bits; ++length) {
    const int spread = tree.lookup_bits - length;
    const std::uint32_t first = tree.internal[length] << spread;
    const std::uint32_t end = (tree.internal[length] + tree.leaves[length]) << spread;
    std::fill(tree.lookup.begin() + first, tree.lookup.begin() + end,
              static_cast<std::uint8_t>(length));
  }
  return true;
}

// The index of the next leaf in `bytes` (the end code's index is one past the last byte).
std::uint32_t DecodeLeaf() {
  int length = tree.lookup_bits;
  std::uint32_t code = PeekBits(length);
  if (tree.lookup[code] != 0) {
    length = tree.lookup[code];
    code >>= tree.lookup_bits - length;
  } else {
    while (code < tree.internal[length]) {
      ++length;
      code = PeekBits(length);
    }
  }
  SkipBits(length);
  return tree.base[length] + (code - tree.internal[length]);
}

void ShowNotValid() {
  state.keep_input = true;
  host::ShowBox(host::Owner::kMainWindow, kErrorCaption, kNotValidText, host::kBoxOk);
}

}  // namespace

int RestorePack(int input_fd, int output_fd) {
  io.input_fd = input_fd;
  io.output_fd = output_fd;
  std::uint64_t stored_length = 0;
  for (int i = 0; i < 4; ++i)
    stored_length = (stored_length << 8) | static_cast<unsigned>(NextInputByte());
  if (state.abort_state == treatment::kAbortError) return 1;
  tree = PackTree{};
  legacy_bits::ResetBits();
  if (!ReadTree()) {
    if (state.abort_state == treatment::kAbortError) return 1;
    ShowNotValid();
    treatment::AbandonOutput();
    treatment::SetAbortState(treatment::kAbortError);
    return 1;
  }

  const std::uint32_t end_index = tree.base[tree.max_length] + tree.leaves[tree.max_length] - 1;
  std::size_t held = 0;
  std::uint64_t restored = 0;
  for (;;) {
    const std::uint32_t leaf = DecodeLeaf();
    if (state.abort_state == treatment::kAbortError) return 1;
    if (legacy_bits::bits.overrun) {
      FlushWindow(held);
      legacy_bits::FailAtEndOfInput();
      return 1;
    }
    if (leaf == end_index) break;
    io.window[held++] = tree.bytes[leaf];
    ++restored;
    if (held == kWindowFlushSize) {
      FlushWindow(held);
      held = 0;
      if (state.abort_state == treatment::kAbortError) return 1;
    }
  }
  FlushWindow(held);
  if (state.abort_state == treatment::kAbortError) return 1;
  // The bytes stand as restored; the user is told they do not match the stored length.
  if (restored != stored_length) ShowNotValid();
  return 0;
}

}  // namespace engine

// The pack decoder: a Huffman code sent as the number of leaves of each length and the
// leaf bytes in order of length. At every length the internal nodes take the lowest code
// values and the leaves the highest; the last leaf of the longest length ends the data.
#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/legacy.h"
#include "engine/legacy_bits.h"

namespace engine {
namespace {

constexpr int kMaxCodeLength = 24;
constexpr int kLookupBits = 12;
constexpr std::size_t kByteValues = 256;

struct PackTree {
  int max_length = 0;
  std::array<std::uint32_t, kMaxCodeLength + 1> leaves{};    // per length; the end code counts
  std::array<std::uint32_t, kMaxCodeLength + 1> internal{};  // internal nodes per length
  std::array<std::uint32_t, kMaxCodeLength + 1> base{};      // first leaf's index in `bytes`
  std::array<std::uint8_t, kByteValues> bytes{};
  int lookup_bits = 0;
  std::array<std::uint8_t, std::size_t{1} << kLookupBits> lookup{};  // length, 0 = longer
};

}  // namespace

struct PackDecoder::State {
  explicit State(IoContext& context) : io(context), bits(context) {}

  bool ReadTree();
  std::uint32_t DecodeLeaf();
  Status Run();

  IoContext& io;
  LegacyBitInput bits;
  PackTree tree;
};

bool PackDecoder::State::ReadTree() {
  tree.max_length = io.NextInputByte();
  if (io.Stopped()) return false;
  if (tree.max_length < 1 || tree.max_length > kMaxCodeLength) return false;
  std::uint32_t byte_leaves = 0;
  for (int length = 1; length <= tree.max_length; ++length) {
    tree.leaves[length] = static_cast<std::uint32_t>(io.NextInputByte());
    byte_leaves += tree.leaves[length];
  }
  if (io.Stopped()) return false;
  // The longest length is sent less two: one more leaf with a byte, and the end code.
  ++tree.leaves[tree.max_length];
  ++byte_leaves;
  if (byte_leaves > kByteValues) return false;
  std::uint32_t index = 0;
  for (int length = 1; length <= tree.max_length; ++length) {
    tree.base[length] = index;
    for (std::uint32_t n = 0; n < tree.leaves[length]; ++n)
      tree.bytes[index++] = static_cast<std::uint8_t>(io.NextInputByte());
  }
  if (io.Stopped()) return false;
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
std::uint32_t PackDecoder::State::DecodeLeaf() {
  int length = tree.lookup_bits;
  std::uint32_t code = bits.PeekBits(length);
  if (tree.lookup[code] != 0) {
    length = tree.lookup[code];
    code >>= tree.lookup_bits - length;
  } else {
    while (code < tree.internal[length]) {
      ++length;
      code = bits.PeekBits(length);
    }
  }
  bits.SkipBits(length);
  return tree.base[length] + (code - tree.internal[length]);
}

Status PackDecoder::State::Run() {
  std::uint64_t stored_length = 0;
  for (int i = 0; i < 4; ++i)
    stored_length = (stored_length << 8) | static_cast<unsigned>(io.NextInputByte());
  if (io.Stopped()) return Status::kStopped;
  tree = PackTree{};
  bits.Reset();
  if (!ReadTree()) {
    if (io.Stopped()) return Status::kStopped;
    io.Report(Status::kBadTree);
    io.Stop();
    return Status::kBadTree;
  }

  const std::uint32_t end_index = tree.base[tree.max_length] + tree.leaves[tree.max_length] - 1;
  std::size_t held = 0;
  std::uint64_t restored = 0;
  for (;;) {
    const std::uint32_t leaf = DecodeLeaf();
    if (io.Stopped()) return Status::kStopped;
    if (bits.overrun()) {
      io.FlushWindow(held);
      bits.FailAtEndOfInput();
      return Status::kTruncated;
    }
    if (leaf == end_index) break;
    io.window[held++] = tree.bytes[leaf];
    ++restored;
    if (held == kWindowFlushSize) {
      io.FlushWindow(held);
      held = 0;
      if (io.Stopped()) return Status::kStopped;
    }
  }
  io.FlushWindow(held);
  if (io.Stopped()) return Status::kStopped;
  // The bytes stand as restored; the caller tells the user they do not match the length.
  return restored != stored_length ? Status::kLengthMismatch : Status::kDone;
}

PackDecoder::PackDecoder(IoContext& io) : state_(std::make_unique<State>(io)) {}
PackDecoder::~PackDecoder() = default;

Status PackDecoder::Run() {
  return state_->Run();
}

}  // namespace engine

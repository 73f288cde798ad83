// Imploded members (method 6): literals and copies coded with Shannon-Fano trees sent as
// run lengths of code lengths; a 4 KiB or 8 KiB dictionary. Output goes through the engine
// window.
#include <array>
#include <memory>

#include "archives/zip/zip_bits.h"
#include "archives/zip/zip_internal.h"

namespace zip {
namespace {

constexpr std::uint8_t kFlagLargeDictionary = 0x02;
constexpr std::uint8_t kFlagLiteralTree = 0x04;
constexpr int kLiteralCodes = 256;
constexpr int kLengthCodes = 64;
constexpr int kDistanceCodes = 64;
constexpr int kMaxCodeBits = 16;
constexpr int kLongLengthCode = 63;
constexpr std::size_t kWindowMask = engine::kWindowFlushSize - 1;

// A prefix code by the number of codes of each length and the symbols in code order. The
// trees' codes are sent bit-inverted; inverted, they are canonical.
struct Tree {
  std::array<int, kMaxCodeBits + 1> count{};
  std::array<int, kLiteralCodes> symbol{};
};

// Reads a tree description: a byte giving the number of bytes that follow minus one, then
// per byte a bit length (low nibble + 1) and a repeat count (high nibble + 1). False when
// the data ends, the lengths do not cover exactly `codes` symbols, or they are
// over-subscribed.
bool ReadTree(engine::IoContext& io, Tree& tree, int codes) {
  std::array<int, kLiteralCodes> lengths{};
  const int first = io.NextInputByte(true);
  if (first < 0) return false;
  int filled = 0;
  for (int i = 0; i <= first; ++i) {
    const int byte = io.NextInputByte(true);
    if (byte < 0) return false;
    const int length = (byte & 0x0F) + 1;
    const int repeat = (byte >> 4) + 1;
    if (filled + repeat > codes) return false;
    for (int r = 0; r < repeat; ++r) lengths[filled++] = length;
  }
  if (filled != codes) return false;

  tree.count.fill(0);
  for (int s = 0; s < codes; ++s) ++tree.count[lengths[s]];
  int left = 1;
  for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
    left = 2 * left - tree.count[bits];
    if (left < 0) return false;
  }
  std::array<int, kMaxCodeBits + 2> offset{};
  for (int bits = 1; bits <= kMaxCodeBits; ++bits)
    offset[bits + 1] = offset[bits] + tree.count[bits];
  for (int s = 0; s < codes; ++s) tree.symbol[offset[lengths[s]]++] = s;
  return true;
}

// One symbol, read a bit at a time; -1 at the end of the data or for an unused code.
int DecodeSymbol(BitReader& reader, const Tree& tree) {
  int code = 0;
  int first = 0;
  int index = 0;
  for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
    const int bit = ReadBits(reader, 1);
    if (bit < 0) return -1;
    code |= bit ^ 1;
    const int count = tree.count[bits];
    if (code - first < count) return tree.symbol[index + code - first];
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return -1;
}

struct Window {
  std::size_t position = 0;
  std::uint64_t produced = 0;
};

void PutWindowByte(engine::IoContext& io, Window& w, std::uint8_t byte) {
  io.window[w.position++] = byte;
  ++w.produced;
  if (w.position == engine::kWindowFlushSize) {
    io.FlushWindow(w.position);
    w.position = 0;
  }
}

// One member's decoder: its trees live as long as the member.
class Exploder {
 public:
  explicit Exploder(engine::IoContext& io) : io_(io) {}
  void Run(std::uint8_t flags, std::uint64_t limit);

 private:
  engine::IoContext& io_;
  Tree literals_;
  Tree lengths_;
  Tree distances_;
};

void Exploder::Run(std::uint8_t flags, std::uint64_t limit) {
  const bool literal_tree = (flags & kFlagLiteralTree) != 0;
  if (literal_tree && !ReadTree(io_, literals_, kLiteralCodes)) return;
  if (!ReadTree(io_, lengths_, kLengthCodes) || !ReadTree(io_, distances_, kDistanceCodes)) return;
  const int low_distance_bits = (flags & kFlagLargeDictionary) ? 7 : 6;
  const int minimum_match = literal_tree ? 3 : 2;

  BitReader reader(io_);
  Window w;
  while (w.produced < limit && !io_.Stopped()) {
    const int is_literal = ReadBits(reader, 1);
    if (is_literal < 0) break;
    if (is_literal == 1) {
      const int byte = literal_tree ? DecodeSymbol(reader, literals_) : ReadBits(reader, 8);
      if (byte < 0) break;
      PutWindowByte(io_, w, static_cast<std::uint8_t>(byte));
      continue;
    }
    const int low = ReadBits(reader, low_distance_bits);
    const int high = low < 0 ? -1 : DecodeSymbol(reader, distances_);
    int length = high < 0 ? -1 : DecodeSymbol(reader, lengths_);
    if (length == kLongLengthCode) {
      const int more = ReadBits(reader, 8);
      length = more < 0 ? -1 : length + more;
    }
    if (length < 0) break;
    length += minimum_match;
    const std::uint64_t distance =
        ((static_cast<std::uint64_t>(high) << low_distance_bits) | low) + 1;
    for (int i = 0; i < length && w.produced < limit; ++i) {
      // Positions before the member's start read as 0.
      const std::uint8_t byte =
          distance > w.produced ? 0 : io_.window[(w.position - distance) & kWindowMask];
      PutWindowByte(io_, w, byte);
    }
  }
  io_.FlushWindow(w.position);
}

}  // namespace

void Explode(engine::IoContext& io, std::uint8_t flags, std::uint64_t limit) {
  std::make_unique<Exploder>(io)->Run(flags, limit);
}

}  // namespace zip

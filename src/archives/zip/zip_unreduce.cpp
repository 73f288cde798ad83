// Reduced members (methods 2 to 5): bytes coded through follower sets, then expanded by
// the escape byte 144 into literal runs and copies from the history.
#include <array>
#include <memory>

#include "archives/zip/zip_bits.h"
#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_output.h"

namespace zip {
namespace {

constexpr int kEscape = 144;
constexpr int kMaxFollowers = 64;  // a 6-bit count

struct FollowerSet {
  int count = 0;
  std::array<std::uint8_t, kMaxFollowers> bytes{};
};

// Bits needed for an index into a set of `count` followers.
int IndexBits(int count) {
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  return bits;
}

bool ReadFollowerSets(BitReader& reader, std::array<FollowerSet, 256>& sets) {
  for (int value = 255; value >= 0; --value) {
    FollowerSet& set = sets[value];
    set.count = ReadBits(reader, 6);
    if (set.count < 0) return false;
    for (int i = 0; i < set.count; ++i) {
      const int follower = ReadBits(reader, 8);
      if (follower < 0) return false;
      set.bytes[i] = static_cast<std::uint8_t>(follower);
    }
  }
  return true;
}

// The next byte of the reduced stream, or -1 at the end of the data or on a bad index.
int NextByte(BitReader& reader, const std::array<FollowerSet, 256>& sets, int& previous) {
  const FollowerSet& set = sets[previous];
  int byte = 0;
  if (set.count > 0) {
    const int literal = ReadBits(reader, 1);
    if (literal < 0) return -1;
    if (literal == 0) {
      const int index = ReadBits(reader, IndexBits(set.count));
      if (index < 0 || index >= set.count) return -1;
      byte = set.bytes[index];
      previous = byte;
      return byte;
    }
  }
  byte = ReadBits(reader, 8);
  if (byte >= 0) previous = byte;
  return byte;
}

// One member's decoder: its follower sets live as long as the member.
class Unreducer {
 public:
  explicit Unreducer(engine::IoContext& io) : io_(io) {}
  void Run(int factor, std::uint64_t limit);

 private:
  engine::IoContext& io_;
  std::array<FollowerSet, 256> sets_{};
};

void Unreducer::Run(int factor, std::uint64_t limit) {
  std::array<FollowerSet, 256>& sets = sets_;
  BitReader reader(io_);
  if (!ReadFollowerSets(reader, sets)) return;

  const int length_mask = 0x7F >> (factor - 1);  // 7, 6, 5 or 4 bits
  int previous = 0;
  std::uint64_t produced = 0;
  while (produced < limit && !io_.Stopped()) {
    const int byte = NextByte(reader, sets, previous);
    if (byte < 0) return;
    if (byte != kEscape) {
      PutMemberByte(io_, static_cast<std::uint8_t>(byte));
      ++produced;
      continue;
    }
    const int v = NextByte(reader, sets, previous);
    if (v < 0) return;
    if (v == 0) {
      PutMemberByte(io_, kEscape);
      ++produced;
      continue;
    }
    int length = v & length_mask;
    if (length == length_mask) {
      const int more = NextByte(reader, sets, previous);
      if (more < 0) return;
      length += more;
    }
    const int low = NextByte(reader, sets, previous);
    if (low < 0) return;
    const std::uint32_t distance = static_cast<std::uint32_t>(((v >> (8 - factor)) << 8) + low + 1);
    for (int i = 0; i < length + 3 && produced < limit; ++i, ++produced)
      PutMemberByte(io_, HistoryByte(io_, distance));
  }
}

}  // namespace

void Unreduce(engine::IoContext& io, int factor, std::uint64_t limit) {
  std::make_unique<Unreducer>(io)->Run(factor, limit);
}

}  // namespace zip

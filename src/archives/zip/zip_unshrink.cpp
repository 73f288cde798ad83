// Shrunk members (method 1): LZW with codes of 9 to 13 bits and partial clearing.
#include <array>
#include <memory>

#include "archives/zip/zip_bits.h"
#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_output.h"

namespace zip {
namespace {

constexpr int kTableSize = 8192;
constexpr int kControlCode = 256;
constexpr int kFirstFreeCode = 257;
constexpr int kInitialCodeSize = 9;
constexpr int kMaxCodeSize = 13;
constexpr int kRaiseCodeSize = 1;
constexpr int kPartialClear = 2;
constexpr std::int16_t kFree = -1;

struct ShrinkTable {
  std::array<std::int16_t, kTableSize> prefix{};  // kFree for an unused code
  std::array<std::uint8_t, kTableSize> suffix{};
  // One string, last byte first; room for the longest chain plus the byte that a code
  // used before it exists adds.
  std::array<std::uint8_t, kTableSize + 2> stack{};
  int next_free = kFirstFreeCode;
};

void AdvanceNextFree(ShrinkTable& t) {
  while (t.next_free < kTableSize && t.prefix[t.next_free] != kFree) ++t.next_free;
}

// Frees every code that is no other code's prefix.
void PartialClear(ShrinkTable& t) {
  std::array<bool, kTableSize> is_prefix{};
  for (int code = kFirstFreeCode; code < kTableSize; ++code) {
    if (t.prefix[code] != kFree) is_prefix[t.prefix[code]] = true;
  }
  for (int code = kFirstFreeCode; code < kTableSize; ++code) {
    if (!is_prefix[code]) t.prefix[code] = kFree;
  }
  t.next_free = kFirstFreeCode;
  AdvanceNextFree(t);
}

// Puts the string of `code` on the stack; its length, or 0 for a broken chain (a chain
// longer than the table is a loop).
int Expand(ShrinkTable& t, int code) {
  int length = 0;
  while (code >= kFirstFreeCode) {
    if (t.prefix[code] == kFree || length >= kTableSize) return 0;
    t.stack[length++] = t.suffix[code];
    code = t.prefix[code];
  }
  t.stack[length++] = static_cast<std::uint8_t>(code);
  return length;
}

// One member's decoder: its table lives as long as the member.
class Unshrinker {
 public:
  explicit Unshrinker(engine::IoContext& io) : io_(io) {}
  void Run(std::uint64_t limit);

 private:
  engine::IoContext& io_;
  ShrinkTable table_;
};

void Unshrinker::Run(std::uint64_t limit) {
  ShrinkTable& table = table_;
  table.prefix.fill(kFree);
  for (int code = 0; code < kControlCode; ++code) table.prefix[code] = 0;
  table.next_free = kFirstFreeCode;

  BitReader reader(io_);
  int code_size = kInitialCodeSize;
  int previous = ReadBits(reader, code_size);
  if (previous < 0 || previous >= kControlCode) return;
  std::uint64_t produced = 0;
  if (produced < limit) PutMemberByte(io_, static_cast<std::uint8_t>(previous));
  ++produced;

  while (produced < limit && !io_.Stopped()) {
    int code = ReadBits(reader, code_size);
    if (code < 0) return;
    if (code == kControlCode) {
      const int control = ReadBits(reader, code_size);
      if (control == kRaiseCodeSize && code_size < kMaxCodeSize) {
        ++code_size;
      } else if (control == kPartialClear) {
        PartialClear(table);
      } else {
        return;  // damaged data
      }
      continue;
    }
    int length = 0;
    std::uint8_t first = 0;
    if (table.prefix[code] == kFree) {
      // Only the code being defined may be used before it exists: the previous string
      // followed by its own first byte.
      if (code != table.next_free) return;
      length = Expand(table, previous);
      if (length == 0) return;
      first = table.stack[length - 1];
      for (int i = length; i > 0; --i) table.stack[i] = table.stack[i - 1];
      table.stack[0] = first;
      ++length;
    } else {
      length = Expand(table, code);
      if (length == 0) return;
      first = table.stack[length - 1];
    }
    for (int i = length - 1; i >= 0 && produced < limit; --i, ++produced)
      PutMemberByte(io_, table.stack[i]);
    if (table.next_free < kTableSize) {
      table.prefix[table.next_free] = static_cast<std::int16_t>(previous);
      table.suffix[table.next_free] = first;
      AdvanceNextFree(table);
    }
    previous = code;
  }
}

}  // namespace

void Unshrink(engine::IoContext& io, std::uint64_t limit) {
  std::make_unique<Unshrinker>(io)->Run(limit);
}

}  // namespace zip

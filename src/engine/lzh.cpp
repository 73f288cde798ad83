// The LZH decoder (the lh5 method): blocks of Huffman-coded literals and matches within an
// 8192-byte dictionary, bits most significant first. Each block starts with its number of
// codes (0 ends the stream) and three tables: the code lengths of the length code, the
// literal/length code and the position code.
#include <array>
#include <cstdint>

#include "engine/io.h"
#include "engine/legacy.h"
#include "engine/legacy_bits.h"
#include "treatment/state.h"

namespace engine {
namespace {

using legacy_bits::PeekBits;
using legacy_bits::SkipBits;
using legacy_bits::TakeBits;
using treatment::state;

constexpr std::size_t kDictionarySize = 8192;
constexpr unsigned kDictionaryMask = kDictionarySize - 1;
constexpr int kMaxCodeLength = 16;
constexpr unsigned kLiteralCodes = 256;
constexpr unsigned kMatchLengthBias = 253;  // code 256 is a match of 3 bytes

constexpr unsigned kCharCodes = 510;
constexpr int kCharCountBits = 9;
constexpr int kCharLookupBits = 12;
constexpr unsigned kLengthCodes = 19;
constexpr int kLengthCountBits = 5;
constexpr unsigned kLengthZerosAfter = 3;  // a 2-bit run of zero lengths follows the 3rd
constexpr unsigned kPositionCodes = 14;
constexpr int kPositionCountBits = 4;
constexpr int kSmallLookupBits = 8;

constexpr const char* kBadTableText = "Bad table\n";

// A canonical Huffman code: short codes by direct lookup, longer ones by length.
struct HuffmanCode {
  int single = -1;  // the only symbol, sent with no bits at all
  int lookup_bits = 0;
  std::array<std::uint16_t, kMaxCodeLength + 1> count{};
  std::array<std::uint32_t, kMaxCodeLength + 1> first{};   // first code of each length
  std::array<std::uint16_t, kMaxCodeLength + 1> offset{};  // its index in `sorted`
  std::array<std::uint16_t, kCharCodes> sorted{};          // symbols by length, then value
  std::array<std::uint16_t, std::size_t{1} << kCharLookupBits> lookup{};  // symbol << 5 | length
};

struct LzhState {
  std::array<std::uint8_t, kCharCodes> lengths{};
  HuffmanCode length_code;
  HuffmanCode char_code;
  HuffmanCode position_code;
  std::array<std::uint8_t, kDictionarySize> dictionary{};
};

LzhState lzh;

// Builds `code` from `n` lengths; false unless they fill the code space exactly.
bool BuildCode(HuffmanCode& code, unsigned n, int lookup_bits) {
  code = HuffmanCode{};
  code.lookup_bits = lookup_bits;
  for (unsigned s = 0; s < n; ++s) ++code.count[lzh.lengths[s]];
  std::uint32_t filled = 0;
  std::uint32_t next = 0;
  std::uint16_t index = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    filled += static_cast<std::uint32_t>(code.count[length]) << (kMaxCodeLength - length);
    code.first[length] = next;
    code.offset[length] = index;
    next = (next + code.count[length]) << 1;
    index = static_cast<std::uint16_t>(index + code.count[length]);
  }
  if (filled != std::uint32_t{1} << kMaxCodeLength) return false;

  std::array<std::uint16_t, kMaxCodeLength + 1> place = code.offset;
  for (unsigned s = 0; s < n; ++s) {
    const int length = lzh.lengths[s];
    if (length == 0) continue;
    const std::uint32_t value = code.first[length] + (place[length] - code.offset[length]);
    code.sorted[place[length]++] = static_cast<std::uint16_t>(s);
    if (length > lookup_bits) continue;
    const int spread = lookup_bits - length;
    for (std::uint32_t k = 0; k < (std::uint32_t{1} << spread); ++k)
      code.lookup[(value << spread) | k] = static_cast<std::uint16_t>(s << 5 | length);
  }
  return true;
}

unsigned DecodeSymbol(const HuffmanCode& code) {
  if (code.single >= 0) return static_cast<unsigned>(code.single);
  const std::uint32_t bits = PeekBits(kMaxCodeLength);
  const std::uint16_t entry = code.lookup[bits >> (kMaxCodeLength - code.lookup_bits)];
  if (entry != 0) {
    SkipBits(entry & 0x1F);
    return entry >> 5;
  }
  for (int length = code.lookup_bits + 1; length <= kMaxCodeLength; ++length) {
    const std::uint32_t value = bits >> (kMaxCodeLength - length);
    if (value - code.first[length] < code.count[length]) {
      SkipBits(length);
      return code.sorted[code.offset[length] + (value - code.first[length])];
    }
  }
  return 0;  // not reached: a complete code matches by the longest length
}

// The length and position codes: 3-bit lengths, 7 extended by one per following 1 bit.
bool ReadSmallCode(HuffmanCode& code, unsigned symbols, int count_bits, unsigned zeros_after) {
  const unsigned n = TakeBits(count_bits);
  if (n == 0) {
    const unsigned only = TakeBits(count_bits);
    if (only >= symbols) return false;
    code = HuffmanCode{};
    code.single = static_cast<int>(only);
    return true;
  }
  if (n > symbols) return false;
  lzh.lengths.fill(0);
  unsigned i = 0;
  while (i < n) {
    unsigned length = PeekBits(3);
    if (length < 7) {
      SkipBits(3);
    } else {
      SkipBits(3);
      while (TakeBits(1) == 1) {
        if (++length > kMaxCodeLength) return false;
      }
    }
    lzh.lengths[i++] = static_cast<std::uint8_t>(length);
    if (i == zeros_after) {
      for (unsigned zeros = TakeBits(2); zeros > 0 && i < symbols; --zeros) lzh.lengths[i++] = 0;
    }
    if (legacy_bits::bits.overrun) return true;  // the caller fails at the end of the input
  }
  return BuildCode(code, symbols, kSmallLookupBits);
}

// The literal/length code, its lengths sent with the length code; 0, 1 and 2 are runs of
// zero lengths (1, 3 + 4 bits, 20 + 9 bits), c from 3 on is length c - 2.
bool ReadCharCode() {
  const unsigned n = TakeBits(kCharCountBits);
  if (n == 0) {
    const unsigned only = TakeBits(kCharCountBits);
    if (only >= kCharCodes) return false;
    lzh.char_code = HuffmanCode{};
    lzh.char_code.single = static_cast<int>(only);
    return true;
  }
  if (n > kCharCodes) return false;
  lzh.lengths.fill(0);
  unsigned i = 0;
  while (i < n) {
    const unsigned c = DecodeSymbol(lzh.length_code);
    if (c <= 2) {
      const unsigned zeros = c == 0 ? 1 : c == 1 ? TakeBits(4) + 3 : TakeBits(kCharCountBits) + 20;
      if (i + zeros > kCharCodes) return false;
      i += zeros;
    } else {
      lzh.lengths[i++] = static_cast<std::uint8_t>(c - 2);
    }
    if (legacy_bits::bits.overrun) return true;
  }
  return BuildCode(lzh.char_code, kCharCodes, kCharLookupBits);
}

bool ReadTables() {
  return ReadSmallCode(lzh.length_code, kLengthCodes, kLengthCountBits, kLengthZerosAfter) &&
         ReadCharCode() &&
         ReadSmallCode(lzh.position_code, kPositionCodes, kPositionCountBits, 0);
}

unsigned DecodeDistance() {
  const unsigned p = DecodeSymbol(lzh.position_code);
  if (p <= 1) return p;
  return (1u << (p - 1)) + TakeBits(static_cast<int>(p - 1));
}

void WriteDictionary(std::size_t count) {
  if (state.abort_state == treatment::kAbortError || count == 0) return;
  WriteBuffer(io.output_fd, lzh.dictionary.data(), count);
  io.bytes_written += count;
}

// What is restored so far is written before the input's failure is reported.
int Fail(std::size_t held, bool bad_table) {
  WriteDictionary(held);
  if (state.abort_state == treatment::kAbortError) return 1;
  if (bad_table) {
    state.keep_input = true;
    ErrorReport(kBadTableText);
    treatment::SetAbortState(treatment::kAbortError);
  } else {
    legacy_bits::FailAtEndOfInput();
  }
  return 1;
}

}  // namespace

int RestoreLzh(int input_fd, int output_fd) {
  io.input_fd = input_fd;
  io.output_fd = output_fd;
  lzh = LzhState{};
  legacy_bits::ResetBits();
  std::size_t held = 0;  // bytes of the dictionary not yet written
  unsigned codes_left = 0;
  for (;;) {
    if (codes_left == 0) {
      codes_left = TakeBits(16);
      if (state.abort_state == treatment::kAbortError) return 1;
      if (legacy_bits::bits.overrun) return Fail(held, false);
      if (codes_left == 0) break;
      const bool tables_good = ReadTables();
      if (state.abort_state == treatment::kAbortError) return 1;
      if (legacy_bits::bits.overrun) return Fail(held, false);
      if (!tables_good) return Fail(held, true);
    }
    --codes_left;
    const unsigned c = DecodeSymbol(lzh.char_code);
    unsigned length = 1;
    unsigned from = 0;
    if (c >= kLiteralCodes) {
      length = c - kMatchLengthBias;
      from = static_cast<unsigned>(held) - DecodeDistance() - 1;
    }
    if (state.abort_state == treatment::kAbortError) return 1;
    if (legacy_bits::bits.overrun) return Fail(held, false);
    for (unsigned k = 0; k < length; ++k) {
      lzh.dictionary[held++] = c < kLiteralCodes ? static_cast<std::uint8_t>(c)
                                                 : lzh.dictionary[from++ & kDictionaryMask];
      if (held == kDictionarySize) {
        WriteDictionary(held);
        held = 0;
        if (state.abort_state == treatment::kAbortError) return 1;
      }
    }
  }
  WriteDictionary(held);
  return state.abort_state == treatment::kAbortError ? 1 : 0;
}

}  // namespace engine

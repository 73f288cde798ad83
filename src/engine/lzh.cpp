// The LZH decoder (the lh5 method): blocks of Huffman-coded literals and matches within an
// 8192-byte dictionary, bits most significant first. Each block starts with its number of
// codes (0 ends the stream) and three tables: the code lengths of the length code, the
// literal/length code and the position code.
#include <array>
#include <cstdint>

#include "engine/legacy.h"
#include "engine/legacy_bits.h"

namespace engine {
namespace {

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

}  // namespace

struct LzhDecoder::State {
  explicit State(IoContext& context) : io(context), bits(context) {}

  bool BuildCode(HuffmanCode& code, unsigned n, int lookup_bits);
  unsigned DecodeSymbol(const HuffmanCode& code);
  bool ReadSmallCode(HuffmanCode& code, unsigned symbols, int count_bits, unsigned zeros_after);
  bool ReadCharCode();
  bool ReadTables();
  unsigned DecodeDistance();
  void WriteDictionary(std::size_t count);
  Status Fail(std::size_t held, bool bad_table);
  Status Run();

  IoContext& io;
  LegacyBitInput bits;
  std::array<std::uint8_t, kCharCodes> lengths{};
  HuffmanCode length_code;
  HuffmanCode char_code;
  HuffmanCode position_code;
  std::array<std::uint8_t, kDictionarySize> dictionary{};
};

// Builds `code` from `n` lengths; false unless they fill the code space exactly.
bool LzhDecoder::State::BuildCode(HuffmanCode& code, unsigned n, int lookup_bits) {
  code = HuffmanCode{};
  code.lookup_bits = lookup_bits;
  for (unsigned s = 0; s < n; ++s) ++code.count[lengths[s]];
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
    const int length = lengths[s];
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

unsigned LzhDecoder::State::DecodeSymbol(const HuffmanCode& code) {
  if (code.single >= 0) return static_cast<unsigned>(code.single);
  const std::uint32_t peeked = bits.PeekBits(kMaxCodeLength);
  const std::uint16_t entry = code.lookup[peeked >> (kMaxCodeLength - code.lookup_bits)];
  if (entry != 0) {
    bits.SkipBits(entry & 0x1F);
    return entry >> 5;
  }
  for (int length = code.lookup_bits + 1; length <= kMaxCodeLength; ++length) {
    const std::uint32_t value = peeked >> (kMaxCodeLength - length);
    if (value - code.first[length] < code.count[length]) {
      bits.SkipBits(length);
      return code.sorted[code.offset[length] + (value - code.first[length])];
    }
  }
  return 0;  // not reached: a complete code matches by the longest length
}

// The length and position codes: 3-bit lengths, 7 extended by one per following 1 bit.
bool LzhDecoder::State::ReadSmallCode(HuffmanCode& code, unsigned symbols, int count_bits,
                                      unsigned zeros_after) {
  const unsigned n = bits.TakeBits(count_bits);
  if (n == 0) {
    const unsigned only = bits.TakeBits(count_bits);
    if (only >= symbols) return false;
    code = HuffmanCode{};
    code.single = static_cast<int>(only);
    return true;
  }
  if (n > symbols) return false;
  lengths.fill(0);
  unsigned i = 0;
  while (i < n) {
    unsigned length = bits.PeekBits(3);
    if (length < 7) {
      bits.SkipBits(3);
    } else {
      bits.SkipBits(3);
      while (bits.TakeBits(1) == 1) {
        if (++length > kMaxCodeLength) return false;
      }
    }
    lengths[i++] = static_cast<std::uint8_t>(length);
    if (i == zeros_after) {
      for (unsigned zeros = bits.TakeBits(2); zeros > 0 && i < symbols; --zeros) lengths[i++] = 0;
    }
    if (bits.overrun()) return true;  // the caller fails at the end of the input
  }
  return BuildCode(code, symbols, kSmallLookupBits);
}

// The literal/length code, its lengths sent with the length code; 0, 1 and 2 are runs of
// zero lengths (1, 3 + 4 bits, 20 + 9 bits), c from 3 on is length c - 2.
bool LzhDecoder::State::ReadCharCode() {
  const unsigned n = bits.TakeBits(kCharCountBits);
  if (n == 0) {
    const unsigned only = bits.TakeBits(kCharCountBits);
    if (only >= kCharCodes) return false;
    char_code = HuffmanCode{};
    char_code.single = static_cast<int>(only);
    return true;
  }
  if (n > kCharCodes) return false;
  lengths.fill(0);
  unsigned i = 0;
  while (i < n) {
    const unsigned c = DecodeSymbol(length_code);
    if (c <= 2) {
      const unsigned zeros = c == 0   ? 1
                             : c == 1 ? bits.TakeBits(4) + 3
                                      : bits.TakeBits(kCharCountBits) + 20;
      if (i + zeros > kCharCodes) return false;
      i += zeros;
    } else {
      lengths[i++] = static_cast<std::uint8_t>(c - 2);
    }
    if (bits.overrun()) return true;
  }
  return BuildCode(char_code, kCharCodes, kCharLookupBits);
}

bool LzhDecoder::State::ReadTables() {
  return ReadSmallCode(length_code, kLengthCodes, kLengthCountBits, kLengthZerosAfter) &&
         ReadCharCode() && ReadSmallCode(position_code, kPositionCodes, kPositionCountBits, 0);
}

unsigned LzhDecoder::State::DecodeDistance() {
  const unsigned p = DecodeSymbol(position_code);
  if (p <= 1) return p;
  return (1u << (p - 1)) + bits.TakeBits(static_cast<int>(p - 1));
}

void LzhDecoder::State::WriteDictionary(std::size_t count) {
  if (io.Stopped() || count == 0) return;
  io.WriteBuffer(dictionary.data(), count);
  io.bytes_written += count;
}

// What is restored so far is written before the input's failure is reported.
Status LzhDecoder::State::Fail(std::size_t held, bool bad_table) {
  WriteDictionary(held);
  if (io.Stopped()) return Status::kStopped;
  if (bad_table) {
    io.Report(Status::kBadTable);
    io.Stop();
    return Status::kBadTable;
  }
  bits.FailAtEndOfInput();
  return Status::kTruncated;
}

Status LzhDecoder::State::Run() {
  lengths.fill(0);
  length_code = HuffmanCode{};
  char_code = HuffmanCode{};
  position_code = HuffmanCode{};
  dictionary.fill(0);
  bits.Reset();
  std::size_t held = 0;  // bytes of the dictionary not yet written
  unsigned codes_left = 0;
  for (;;) {
    if (codes_left == 0) {
      codes_left = bits.TakeBits(16);
      if (io.Stopped()) return Status::kStopped;
      if (bits.overrun()) return Fail(held, false);
      if (codes_left == 0) break;
      const bool tables_good = ReadTables();
      if (io.Stopped()) return Status::kStopped;
      if (bits.overrun()) return Fail(held, false);
      if (!tables_good) return Fail(held, true);
    }
    --codes_left;
    const unsigned c = DecodeSymbol(char_code);
    unsigned length = 1;
    unsigned from = 0;
    if (c >= kLiteralCodes) {
      length = c - kMatchLengthBias;
      from = static_cast<unsigned>(held) - DecodeDistance() - 1;
    }
    if (io.Stopped()) return Status::kStopped;
    if (bits.overrun()) return Fail(held, false);
    for (unsigned k = 0; k < length; ++k) {
      dictionary[held++] =
          c < kLiteralCodes ? static_cast<std::uint8_t>(c) : dictionary[from++ & kDictionaryMask];
      if (held == kDictionarySize) {
        WriteDictionary(held);
        held = 0;
        if (io.Stopped()) return Status::kStopped;
      }
    }
  }
  WriteDictionary(held);
  return io.Stopped() ? Status::kStopped : Status::kDone;
}

LzhDecoder::LzhDecoder(IoContext& io) : state_(std::make_unique<State>(io)) {}
LzhDecoder::~LzhDecoder() = default;

Status LzhDecoder::Run() {
  return state_->Run();
}

}  // namespace engine

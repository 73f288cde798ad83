/*
 * Decodes a raw deflate stream bit by bit. ReadStream reads each block header and hands stored
 * blocks to ReadStored. Other blocks get codes from FixedCodes or ReadDynamicCodes, and
 * ReadSymbols expands them through DecodeSymbol. Codes are kept in canonical form by MakeCode:
 * counts per length plus symbols sorted by length. Any rule broken anywhere throws Failure, which
 * only ReadStream catches; it turns the Failure into the error text and keeps whatever bytes were
 * decoded before it.
 */
#include "stream_reader.h"

#include <array>
#include <stdexcept>

namespace deflate_test {
namespace {

constexpr int kMaxBits = 15;
// Base length and extra-bit count for length symbols 257 to 285, indexed by symbol minus 257.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Base distance and extra-bit count for each of the 30 distance symbols.
constexpr std::array<int, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Order in which the code-length code's 19 lengths are sent. Entry i of the header goes to symbol
// kLengthOrder[i].
constexpr std::array<int, 19> kLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                              11, 4,  12, 3, 13, 2, 14, 1, 15};

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Canonical code: symbols sorted by length, and the count of codes per length.
struct Code {
  // count[len] is the number of symbols of each bit length. count[0] is cleared after building, so
  // unused symbols never take part in decoding.
  std::array<int, kMaxBits + 1> count{};
  std::vector<int> symbols;
  int used = 0;
};

// The `left` loop counts the free codes at each length. Lengths {1, 1} leave 2 - 2 = 0 free and
// are complete; a third code of length 1 makes `left` negative. Symbols are then listed by length,
// and by symbol value within a length.
Code MakeCode(const std::vector<int>& lengths, bool fixed_distances = false) {
  Code code;
  for (int len : lengths) code.count[len]++;
  code.used = static_cast<int>(lengths.size()) - code.count[0];
  code.count[0] = 0;
  int left = 1;
  for (int len = 1; len <= kMaxBits; ++len) {
    left = left * 2 - code.count[len];
    if (left < 0) throw Failure("over-subscribed code");
  }
  // Incomplete codes are allowed only for a single code and for the fixed distance code.
  if (left > 0 && code.used > 1 && !fixed_distances) throw Failure("incomplete code");
  for (int len = 1; len <= kMaxBits; ++len)
    for (std::size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] == len) code.symbols.push_back(static_cast<int>(s));
  return code;
}

// Reads bits starting from the least significant bit of each byte. It keeps a reference, so the
// string must outlive the reader.
class BitReader {
 public:
  explicit BitReader(const std::string& bytes) : bytes_(bytes) {}
  int Bit() {
    if (pos_ >= bytes_.size()) throw Failure("stream ends early");
    const int bit = (static_cast<unsigned char>(bytes_[pos_]) >> bit_) & 1;
    // After the eighth bit of a byte, the reader moves on to the next byte.
    if (++bit_ == 8) bit_ = 0, ++pos_;
    return bit;
  }
  int Bits(int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) value |= Bit() << i;
    return value;
  }
  void Align() {
    if (bit_ != 0) bit_ = 0, ++pos_;
  }
  bool AtEnd() const { return pos_ == bytes_.size() && bit_ == 0; }
  std::size_t BytePos() const { return pos_; }
  // Skip checks no bounds; ReadStored checks the length against the stream before skipping.
  void Skip(std::size_t n) { pos_ += n; }

 private:
  const std::string& bytes_;
  std::size_t pos_ = 0;
  int bit_ = 0;
};

// Reads code bits most significant first. `first` is the first code of the current length and
// `index` the number of symbols with shorter codes. Example with lengths A:1, B:2, C:2: bits 1, 1
// give value 1 (not below count 1), then first 2 and value 3. Since 3 - 2 = 1 < 2, the result is
// symbols[1 + 1], which is C.
int DecodeSymbol(BitReader& in, const Code& code) {
  int value = 0, first = 0, index = 0;
  for (int len = 1; len <= kMaxBits; ++len) {
    value |= in.Bit();
    const int count = code.count[len];
    if (value - first < count) return code.symbols[index + value - first];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  throw Failure("invalid code");
}

void ReadDynamicCodes(BitReader& in, Code& lit, Code& dist) {
  const int hlit = in.Bits(5) + 257;
  const int hdist = in.Bits(5) + 1;
  const int hclen = in.Bits(4) + 4;
  // At most 286 literal/length lengths and 30 distance lengths may be declared.
  if (hlit > 286 || hdist > 30) throw Failure("too many codes");
  std::vector<int> cl(19, 0);
  // Lengths not sent stay 0.
  for (int i = 0; i < hclen; ++i) cl[kLengthOrder[i]] = in.Bits(3);
  const Code cl_code = MakeCode(cl);
  std::vector<int> lengths;
  // Literal and distance lengths form one sequence, so a repeat may run across the boundary
  // between them.
  while (static_cast<int>(lengths.size()) < hlit + hdist) {
    const int sym = DecodeSymbol(in, cl_code);
    if (sym < 16) {
      lengths.push_back(sym);
      continue;
    }
    int repeat = 0, value = 0;
    if (sym == 16) {
      if (lengths.empty()) throw Failure("repeat with no length");
      value = lengths.back();
      repeat = 3 + in.Bits(2);
    } else if (sym == 17) {
      repeat = 3 + in.Bits(3);
    } else {
      repeat = 11 + in.Bits(7);
    }
    // A repeat may not carry the list past the declared total.
    if (static_cast<int>(lengths.size()) + repeat > hlit + hdist) throw Failure("lengths overrun");
    lengths.insert(lengths.end(), static_cast<std::size_t>(repeat), value);
  }
  // The end-of-block symbol must have a code. Index 256 always exists because hlit is at least
  // 257.
  if (lengths[256] == 0) throw Failure("no end-of-block code");
  lit = MakeCode(std::vector<int>(lengths.begin(), lengths.begin() + hlit));
  dist = MakeCode(std::vector<int>(lengths.begin() + hlit, lengths.end()));
}

void FixedCodes(Code& lit, Code& dist) {
  std::vector<int> lengths(288);
  // All 288 fixed lengths are built, but ReadSymbols rejects symbols above 285.
  for (int n = 0; n < 288; ++n) lengths[n] = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
  lit = MakeCode(lengths);
  // Thirty 5-bit codes leave 32 - 30 = 2 codes free. That incomplete code is accepted only because
  // of the flag.
  dist = MakeCode(std::vector<int>(30, 5), true);
}

// Decodes symbols until end-of-block (256), which is not counted in block.symbols. Literals record
// a token with length 0.
void ReadSymbols(BitReader& in, const Code& lit, const Code& dist, DecodedStream& out,
                 BlockInfo& block) {
  for (;;) {
    const int sym = DecodeSymbol(in, lit);
    if (sym == 256) return;
    ++block.symbols;
    if (sym < 256) {
      out.tokens.push_back({out.bytes.size(), 0, 0});
      out.bytes.push_back(static_cast<char>(sym));
      continue;
    }
    if (sym > 285) throw Failure("invalid length code");
    const int length = kLengthBase[sym - 257] + in.Bits(kLengthExtra[sym - 257]);
    const int dsym = DecodeSymbol(in, dist);
    if (dsym > 29) throw Failure("invalid distance code");
    const int distance = kDistanceBase[dsym] + in.Bits(kDistanceExtra[dsym]);
    // Distances may reach into earlier blocks, because out.bytes holds everything decoded so far.
    if (static_cast<std::size_t>(distance) > out.bytes.size()) throw Failure("distance too far");
    out.tokens.push_back({out.bytes.size(), static_cast<std::uint16_t>(length),
                          static_cast<std::uint16_t>(distance)});
    if (static_cast<unsigned>(distance) > out.max_distance) out.max_distance = distance;
    // The copy goes byte by byte so that overlapping matches work: distance 1, length 5 repeats
    // the last byte five times.
    for (int i = 0; i < length; ++i) out.bytes.push_back(out.bytes[out.bytes.size() - distance]);
  }
}

// A stored block starts at a byte boundary. Its bytes are copied straight from the stream at the
// reader's byte position, after LEN has been checked against what remains.
void ReadStored(BitReader& in, const std::string& stream, DecodedStream& out, BlockInfo& block) {
  in.Align();
  const int len = in.Bits(16);
  const int nlen = in.Bits(16);
  if ((len ^ 0xFFFF) != nlen) throw Failure("stored length and its complement disagree");
  if (in.BytePos() + static_cast<std::size_t>(len) > stream.size())
    throw Failure("stored block cut");
  out.bytes.append(stream, in.BytePos(), static_cast<std::size_t>(len));
  in.Skip(static_cast<std::size_t>(len));
  block.stored_length = static_cast<std::size_t>(len);
}

}  // namespace

DecodedStream ReadStream(const std::string& stream) {
  DecodedStream out;
  BitReader in(stream);
  try {
    bool last = false;
    while (!last) {
      BlockInfo block;
      // The last-block bit comes before the two type bits.
      last = block.last = in.Bit() == 1;
      const int type = in.Bits(2);
      if (type == 3) throw Failure("reserved block type");
      block.type = static_cast<BlockType>(type);
      if (type == kStored) {
        ReadStored(in, stream, out, block);
      } else {
        Code lit, dist;
        if (type == kFixed) {
          FixedCodes(lit, dist);
        } else {
          ReadDynamicCodes(in, lit, dist);
          // Code counts are recorded only for dynamic blocks.
          block.literal_codes = lit.used;
          block.distance_codes = dist.used;
        }
        ReadSymbols(in, lit, dist, out, block);
      }
      out.blocks.push_back(block);
    }
    // After the last block, only the padding bits of its final byte may follow.
    in.Align();
    if (!in.AtEnd()) throw Failure("bytes after the last block");
  } catch (const Failure& failure) {
    // The bytes and blocks decoded before the failure are kept in `out`.
    out.error = failure.what();
  }
  return out;
}

}  // namespace deflate_test

// Hand-made deflate streams: what the decoder refuses, and the trailer checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/crc32.h"
#include "platform/files.h"
#include "treatment_env.h"

namespace {

using testing_support::LittleEndian32;
using testing_support::ReadFile;
using testing_support::TreatmentTest;
using testing_support::WriteFile;

constexpr unsigned kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr unsigned kDistanceBase[] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
// Extra bits of length symbol 257 + l and of distance symbol d.
int LengthExtraBits(unsigned l) {
  return l < 8 || l == 28 ? 0 : static_cast<int>(l - 4) / 4;
}
int DistanceExtraBits(unsigned d) {
  return d < 4 ? 0 : static_cast<int>(d - 2) / 2;
}

// Writes bits LSB first, as deflate packs them.
struct BitWriter {
  std::string bytes;
  std::uint32_t pending = 0;
  int count = 0;

  void Put(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      pending |= ((value >> i) & 1u) << count;
      if (++count == 8) Flush();
    }
  }
  // Huffman codes go most significant bit first.
  void PutCode(std::uint32_t code, int bits) {
    for (int i = bits - 1; i >= 0; --i) Put((code >> i) & 1u, 1);
  }
  void Flush() {
    if (count == 0) return;
    bytes.push_back(static_cast<char>(pending));
    pending = 0;
    count = 0;
  }
  // Fixed-code symbols.
  void Literal(unsigned char c) { PutCode(0x30u + c, 8); }
  void EndOfBlock() { PutCode(0, 7); }
  void Length3Distance(unsigned distance_code) {
    PutCode(1, 7);  // length symbol 257: 3 bytes, no extra bits
    PutCode(distance_code, 5);
  }
  // Any match (length 3 to 258, distance 1 to 32768) in the fixed code.
  void Match(unsigned length, unsigned distance) {
    unsigned l = 28;
    while (kLengthBase[l] > length) --l;
    const unsigned symbol = 257 + l;
    if (symbol < 280) {
      PutCode(symbol - 256, 7);
    } else {
      PutCode(0xC0 + symbol - 280, 8);
    }
    Put(length - kLengthBase[l], LengthExtraBits(l));
    unsigned d = 29;
    while (kDistanceBase[d] > distance) --d;
    PutCode(d, 5);
    Put(distance - kDistanceBase[d], DistanceExtraBits(d));
  }
};

// A canonical Huffman code given by its code lengths, as dynamic blocks send them.
struct CanonicalCode {
  std::vector<int> lengths;
  std::vector<std::uint32_t> codes;

  explicit CanonicalCode(std::vector<int> code_lengths)
      : lengths(std::move(code_lengths)), codes(lengths.size()) {
    std::uint32_t code = 0;
    for (int length = 1; length <= 15; ++length) {
      for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] == length) codes[symbol] = code++;
      code <<= 1;
    }
  }
  void Put(BitWriter& w, unsigned symbol) const { w.PutCode(codes[symbol], lengths[symbol]); }
};

// The header of a last dynamic block. The code lengths go out in a code-length code that
// gives 0 to 15 four bits each.
void PutDynamicHeader(BitWriter& w, const CanonicalCode& literals, const CanonicalCode& distances) {
  static constexpr int kCodeLengthOrder[] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                             11, 4,  12, 3, 13, 2, 14, 1, 15};
  w.Put(1, 1);
  w.Put(2, 2);
  w.Put(static_cast<std::uint32_t>(literals.lengths.size() - 257), 5);
  w.Put(static_cast<std::uint32_t>(distances.lengths.size() - 1), 5);
  w.Put(19 - 4, 4);
  for (int symbol : kCodeLengthOrder) w.Put(symbol < 16 ? 4 : 0, 3);
  for (int length : literals.lengths) w.PutCode(static_cast<std::uint32_t>(length), 4);
  for (int length : distances.lengths) w.PutCode(static_cast<std::uint32_t>(length), 4);
}

// One gzip member (no stored name) around a raw deflate stream.
std::string Member(const std::string& deflate, const std::string& content) {
  return std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) + deflate +
         LittleEndian32(engine::Crc32(0, content.data(), content.size())) +
         LittleEndian32(static_cast<std::uint32_t>(content.size()));
}

std::string FixedBlockOf(const std::string& text) {
  BitWriter w;
  w.Put(1, 1);  // last block
  w.Put(1, 2);  // fixed
  for (char c : text) w.Literal(static_cast<unsigned char>(c));
  w.EndOfBlock();
  w.Flush();
  return w.bytes;
}

class Inflate : public TreatmentTest {
 protected:
  // Restores `bytes` saved as "x.gz"; the output is "x".
  std::string Restore(const std::string& bytes) {
    input = dir.File("x.gz");
    output = dir.File("x");
    WriteFile(input, bytes);
    Run(input, treatment::kModeRestore);
    return files::Exists(output) ? ReadFile(output) : std::string("<none>");
  }
  void ExpectCorruptMessageOnly() {
    ASSERT_EQ(script().boxes.size(), 1u);
    EXPECT_EQ(script().boxes[0].caption, "ERROR when decompress");
    EXPECT_EQ(script().boxes[0].text,
              "Brivana alert message :\n compressed data not valid I \nImpossible to "
              "decompress \n\nERRORS in the file : \n" +
                  input);
    EXPECT_FALSE(files::Exists(output));
    EXPECT_TRUE(files::Exists(input));
  }
  std::string input;
  std::string output;
};

TEST_F(Inflate, FixedBlockWithAMatch) {
  BitWriter w;
  w.Put(1, 1);
  w.Put(1, 2);
  w.Literal('a');
  w.Literal('b');
  w.Length3Distance(1);  // distance 2: "aba"
  w.EndOfBlock();
  w.Flush();
  EXPECT_EQ(Restore(Member(w.bytes, "ababa")), "ababa");
  EXPECT_TRUE(script().boxes.empty());
}

TEST_F(Inflate, BackReferenceBeforeTheFirstByteIsCorrupt) {
  BitWriter w;
  w.Put(1, 1);
  w.Put(1, 2);
  w.Length3Distance(0);  // distance 1 with nothing produced yet
  w.EndOfBlock();
  w.Flush();
  EXPECT_EQ(Restore(Member(w.bytes, "")), "<none>");
  ExpectCorruptMessageOnly();
}

TEST_F(Inflate, SecondMemberCannotReachIntoTheFirst) {
  BitWriter w;
  w.Put(1, 1);
  w.Put(1, 2);
  w.Length3Distance(1);  // would copy "abc" left in the window by the first member
  w.EndOfBlock();
  w.Flush();
  Restore(Member(FixedBlockOf("abc"), "abc") + Member(w.bytes, "bcb"));
  ExpectCorruptMessageOnly();
}

// Long enough for the decoder's fast loop, and past its window's first turn: matches of
// every short distance (where copies overlap their source) and of lengths 3 to 258.
TEST_F(Inflate, MatchesOfEveryShortDistanceAndManyLengths) {
  BitWriter w;
  w.Put(1, 1);
  w.Put(1, 2);
  std::string content;
  for (int i = 0; i < 64; ++i) {
    const char c = static_cast<char>('a' + (i * 7) % 26);
    w.Literal(static_cast<unsigned char>(c));
    content += c;
  }
  for (unsigned distance = 1; distance <= 100; ++distance) {
    for (unsigned length : {3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 64u, 130u, 257u, 258u}) {
      w.Match(length, distance);
      for (unsigned i = 0; i < length; ++i) content += content[content.size() - distance];
      const char c = static_cast<char>('A' + (length + distance) % 26);
      w.Literal(static_cast<unsigned char>(c));
      content += c;
    }
  }
  w.Match(258, 32768);  // the longest distance, once there is that much
  for (unsigned i = 0; i < 258; ++i) content += content[content.size() - 32768];
  w.EndOfBlock();
  w.Flush();
  ASSERT_GT(content.size(), 65536u);
  EXPECT_TRUE(Restore(Member(w.bytes, content)) == content);
  EXPECT_TRUE(script().boxes.empty());
}

// One dynamic block whose codes reach 15 bits, so that the decoder's root tables send most
// symbols on to sub-tables: literals of 12 to 15 bits, lengths of 14 and 15 bits with extra
// bits, distances of 9 to 15 bits with up to 13 extra bits. The stream is four input buffers
// long, so that symbols met at a buffer's end go through the careful path as well.
TEST_F(Inflate, LongCodesOfADynamicBlock) {
  std::vector<int> literal_lengths(286, 0);
  const std::pair<unsigned, int> kLiteralCodes[] = {
      {'a', 1}, {257, 2},  {'b', 3},  {265, 4},  {256, 5},  {'c', 6},  {'d', 7},  {'e', 8},
      {'f', 9}, {'g', 10}, {'h', 11}, {'i', 12}, {'j', 13}, {284, 14}, {'k', 15}, {285, 15}};
  for (const auto& [symbol, length] : kLiteralCodes) literal_lengths[symbol] = length;
  std::vector<int> distance_lengths(30, 0);
  for (int d = 0; d < 14; ++d) distance_lengths[static_cast<std::size_t>(d)] = d + 1;
  distance_lengths[28] = 15;
  distance_lengths[29] = 15;
  const CanonicalCode literals(literal_lengths);
  const CanonicalCode distances(distance_lengths);

  BitWriter w;
  PutDynamicHeader(w, literals, distances);
  std::string content;
  auto literal = [&](char c) {
    literals.Put(w, static_cast<unsigned char>(c));
    content += c;
  };
  auto match = [&](unsigned length_symbol, unsigned length_extra, unsigned distance_symbol,
                   unsigned distance_extra) {
    literals.Put(w, length_symbol);
    w.Put(length_extra, LengthExtraBits(length_symbol - 257));
    distances.Put(w, distance_symbol);
    w.Put(distance_extra, DistanceExtraBits(distance_symbol));
    const unsigned length = kLengthBase[length_symbol - 257] + length_extra;
    const unsigned distance = kDistanceBase[distance_symbol] + distance_extra;
    for (unsigned i = 0; i < length; ++i) content += content[content.size() - distance];
  };
  for (int i = 0; i < 33000; ++i) literal("ijkijkabcdefghk"[i % 15]);
  for (unsigned i = 0; i < 6000; ++i) {
    match(285, 0, 29, (i * 37) % 8192);
    literal("kji"[i % 3]);
    match(284, i % 31, 8 + i % 6, (i * 11) % 8);
    match(257, 0, 28, (i * 101) % 4096);
    literal('k');
    match(265, i % 2, 0, 0);
    match(284, 30 - i % 31, 13, (i * 7) % 32);
  }
  literals.Put(w, 256);
  w.Flush();
  ASSERT_GT(w.bytes.size(), 4 * 32768u);
  EXPECT_TRUE(Restore(Member(w.bytes, content)) == content);
  EXPECT_TRUE(script().boxes.empty());
}

// Incomplete code sets are refused, except the two that real streams send.
TEST_F(Inflate, CodeSetsAcceptedAndRefused) {
  struct Case {
    const char* name;
    std::vector<std::pair<unsigned, int>> literal_codes;
    std::vector<int> distance_lengths;
    bool accepted;
  };
  const Case kCases[] = {
      {"literals only, no distance code", {{'a', 1}, {256, 1}}, {0}, true},
      {"a lone distance code of one bit", {{'a', 1}, {256, 2}, {257, 2}}, {1}, true},
      {"an incomplete literal code", {{'a', 2}, {256, 2}}, {0}, false},
      {"an over-subscribed literal code", {{'a', 1}, {'b', 1}, {256, 1}}, {0}, false},
      {"two distance codes, incomplete", {{'a', 1}, {256, 2}, {257, 2}}, {2, 2}, false},
      {"no end-of-block code", {{'a', 1}, {257, 1}}, {1}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<int> literal_lengths(257, 0);
    for (const auto& [symbol, length] : c.literal_codes) {
      if (symbol >= literal_lengths.size()) literal_lengths.resize(symbol + 1, 0);
      literal_lengths[symbol] = length;
    }
    const CanonicalCode literals(literal_lengths);
    const CanonicalCode distances(c.distance_lengths);
    BitWriter w;
    PutDynamicHeader(w, literals, distances);
    literals.Put(w, 'a');
    literals.Put(w, 'a');
    std::string content = "aa";
    if (c.distance_lengths[0] != 0) {
      literals.Put(w, 257);  // three bytes from one back
      distances.Put(w, 0);
      content += "aaa";
    }
    literals.Put(w, 256);
    w.Flush();
    const std::string restored = Restore(Member(w.bytes, content));
    if (c.accepted) {
      EXPECT_EQ(restored, content);
      EXPECT_TRUE(script().boxes.empty());
    } else {
      ExpectCorruptMessageOnly();
    }
    files::Remove(output);
    SetUp();
  }
}

// The incomplete sets that are accepted leave codes unused: met in a stream, such a code is
// corrupt data, not a match.
TEST_F(Inflate, UnusedCodesOfAnAcceptedIncompleteSetAreCorrupt) {
  struct Case {
    const char* name;
    std::vector<int> distance_lengths;
    int unused_code_bits;  // sent as zeros, then a one (the unused code of a lone code is 1)
  };
  const Case kCases[] = {
      {"no distance code at all", {0}, 8},
      {"the unused code beside a lone one-bit distance code", {1}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<int> literal_lengths(258, 0);
    literal_lengths['a'] = 1;
    literal_lengths[256] = 2;
    literal_lengths[257] = 2;
    const CanonicalCode literal_code(literal_lengths);
    const CanonicalCode distances(c.distance_lengths);
    BitWriter w;
    PutDynamicHeader(w, literal_code, distances);
    literal_code.Put(w, 'a');
    literal_code.Put(w, 'a');
    literal_code.Put(w, 257);  // three bytes from a distance that has no code
    w.Put(0, c.unused_code_bits - 1);
    w.Put(1, 1);
    literal_code.Put(w, 256);
    w.Flush();
    Restore(Member(w.bytes, "aaaaa"));
    ExpectCorruptMessageOnly();
    SetUp();
  }
}

TEST_F(Inflate, ABackReferenceBeforeTheFirstByteIsCorruptInALongStreamToo) {
  BitWriter w;
  w.Put(1, 1);
  w.Put(1, 2);
  for (int i = 0; i < 100; ++i) w.Literal('q');
  w.Match(3, 101);
  for (int i = 0; i < 100; ++i) w.Literal('q');
  w.EndOfBlock();
  w.Flush();
  Restore(Member(w.bytes, std::string(203, 'q')));
  ExpectCorruptMessageOnly();
}

TEST_F(Inflate, StoredBlocksAndTheirChecks) {
  // Last, stored, LEN 3, NLEN ~3, "xyz".
  const std::string good = std::string("\x01\x03\x00\xFC\xFF", 5) + "xyz";
  EXPECT_EQ(Restore(Member(good, "xyz")), "xyz");
  EXPECT_TRUE(script().boxes.empty());

  files::Remove(output);
  SetUp();
  const std::string bad_complement = std::string("\x01\x03\x00\xFC\xFE", 5) + "xyz";
  Restore(Member(bad_complement, "xyz"));
  ExpectCorruptMessageOnly();
}

TEST_F(Inflate, BlockTypeThreeIsCorrupt) {
  BitWriter w;
  w.Put(1, 1);
  w.Put(3, 2);
  w.Flush();
  Restore(Member(w.bytes + std::string(8, '\0'), ""));
  ExpectCorruptMessageOnly();
}

TEST_F(Inflate, TooManyLiteralCodesAreCorrupt) {
  CopyFixture("gzip/gz_hlit287_crafted.gz", "x.gz");
  input = dir.File("x.gz");
  output = dir.File("text40k.txt");
  Run(input, treatment::kModeRestore);
  ExpectCorruptMessageOnly();
}

TEST_F(Inflate, OldPlatformsServeTheirWindowsBetweenBlocks) {
  const std::string two_blocks =
      std::string("\x00\x01\x00\xFE\xFF", 5) + "a" + std::string("\x01\x01\x00\xFE\xFF", 5) + "b";
  EXPECT_EQ(Restore(Member(two_blocks, "ab")), "ab");
  EXPECT_EQ(script().message_pumps, 0);
  files::Remove(output);
  SetUp();
  settings.old_windows = true;
  EXPECT_EQ(Restore(Member(two_blocks, "ab")), "ab");
  EXPECT_EQ(script().message_pumps, 2);
}

TEST_F(Inflate, TrailerSizeIsComparedModulo4GiB) {
  // A member whose size field says 5, after 2^32 bytes already counted: the counter is
  // 64-bit and only its low 32 bits meet the field.
  const std::string file = dir.File("m.gz");
  const std::string out = dir.File("m");
  WriteFile(file, FixedBlockOf("hello") + LittleEndian32(engine::Crc32(0, "hello", 5)) +
                      LittleEndian32(5));
  treatment::Treatment t(RunOptions(treatment::kModeRestore), dialogue);
  t.state.input_name.Set(file);
  t.state.output_name.Set(out);
  const int in_fd = files::OpenRead(file);
  const int out_fd = files::CreateTruncate(out);
  t.io.bytes_written = std::uint64_t{1} << 32;
  t.input.fd = in_fd;
  t.output.fd = out_fd;
  EXPECT_EQ(t.ReportRestore(t.reader.RestoreDeflate()), 0);
  EXPECT_EQ(t.io.bytes_written, (std::uint64_t{1} << 32) + 5);
  files::Close(in_fd);
  files::Close(out_fd);
  EXPECT_EQ(ReadFile(out), "hello");
  EXPECT_TRUE(script().boxes.empty());
}

}  // namespace

// Hand-made deflate streams: what the decoder refuses, and the trailer checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/crc32.h"
#include "platform/files.h"
#include "treatment_env.h"

namespace {

using testing_support::LittleEndian32;
using testing_support::ReadFile;
using testing_support::TreatmentTest;
using testing_support::WriteFile;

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
    static constexpr unsigned kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                               15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                               67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr unsigned kDistanceBase[] = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    unsigned l = 28;
    while (kLengthBase[l] > length) --l;
    const unsigned symbol = 257 + l;
    if (symbol < 280) {
      PutCode(symbol - 256, 7);
    } else {
      PutCode(0xC0 + symbol - 280, 8);
    }
    const int length_extra = l < 8 || l == 28 ? 0 : static_cast<int>(l - 4) / 4;
    Put(length - kLengthBase[l], length_extra);
    unsigned d = 29;
    while (kDistanceBase[d] > distance) --d;
    PutCode(d, 5);
    Put(distance - kDistanceBase[d], d < 4 ? 0 : static_cast<int>(d - 2) / 2);
  }
};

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
  shell::settings.old_windows = true;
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
  treatment::state.input_name.Set(file);
  treatment::state.output_name.Set(out);
  const int in_fd = files::OpenRead(file);
  const int out_fd = files::CreateTruncate(out);
  engine::io.bytes_written = std::uint64_t{1} << 32;
  EXPECT_EQ(engine::RestoreDeflateMember(in_fd, out_fd), 0);
  EXPECT_EQ(engine::io.bytes_written, (std::uint64_t{1} << 32) + 5);
  files::Close(in_fd);
  files::Close(out_fd);
  EXPECT_EQ(ReadFile(out), "hello");
  EXPECT_TRUE(script().boxes.empty());
}

}  // namespace

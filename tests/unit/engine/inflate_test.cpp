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

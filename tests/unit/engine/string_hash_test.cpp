// The compressor's two ways of chaining strings: the classic hash, which fixes the single
// stream's bytes, and the chains of four-byte strings beside a table of the newest
// three-byte ones, which the blocks of a parallel compression use from level 6 on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/deflate.h"
#include "raw_deflate.h"
#include "test_files.h"

namespace {

using engine::StringHash;
using testing_support::RawDeflate;
using testing_support::RawInflate;

// Fifty strings of three bytes, each followed by a byte that does not repeat with it
// within the window: matches of three only, which the four-byte chains cannot hold.
std::string ThreeByteRepeats(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < size; ++i) {
    bytes += "\x01\x02";
    bytes += static_cast<char>(i % 50);
    bytes += static_cast<char>(i / 50 % 256);
  }
  bytes.resize(size);
  return bytes;
}

struct Input {
  const char* name;
  std::string bytes;
  // The most the four-byte chains may cost over the classic ones at levels 6 to 9.
  double most_size_ratio;
};

const std::vector<Input>& Inputs() {
  static const std::vector<Input> inputs = {
      {"empty", "", 1.0},
      {"one byte", "a", 1.0},
      {"three bytes", "abc", 1.0},
      {"four bytes", "abca", 1.0},
      {"a run", std::string(100000, 'z'), 1.003},
      {"three-byte repeats", ThreeByteRepeats(150000), 1.003},
      {"records", testing_support::BinaryBytes(200000), 1.003},
      {"noise", testing_support::RandomBytes(70000, 5), 1.003},
      // Sixteen words in random order. The four-byte chains reach further back and find
      // longer matches, but further away; and the lazy rule weighs lengths only, so at
      // levels 6 and 7 this input takes about 1 % more (every corpus file takes less).
      {"few words", testing_support::TextBytes(300000, 3), 1.015},
  };
  return inputs;
}

TEST(StringHash, EveryLevelRestores) {
  for (const Input& input : Inputs()) {
    for (const StringHash hash : {StringHash::kClassic, StringHash::kFourBytes}) {
      for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(std::string(input.name) + " level " + std::to_string(level) +
                     (hash == StringHash::kClassic ? " classic" : " four bytes"));
        EXPECT_TRUE(RawInflate(RawDeflate(input.bytes, level, hash)) == input.bytes);
      }
    }
  }
}

// The table of three-byte strings finds the matches of three that the chains cannot hold,
// and the four-byte chains reach as far as the classic ones.
TEST(StringHash, FourByteChainsFindAsMuch) {
  for (const Input& input : Inputs()) {
    for (int level = 6; level <= 9; ++level) {
      SCOPED_TRACE(std::string(input.name) + " level " + std::to_string(level));
      const auto classic = RawDeflate(input.bytes, level, StringHash::kClassic).size();
      const auto four = RawDeflate(input.bytes, level, StringHash::kFourBytes).size();
      EXPECT_LE(static_cast<double>(four), input.most_size_ratio * static_cast<double>(classic));
    }
  }
}

}  // namespace

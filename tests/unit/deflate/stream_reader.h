// A plain reader of deflate streams for the tests: it decodes every block, checks the
// format's rules on the way and keeps what the tests look at (block types, symbols, codes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace deflate_test {

enum BlockType { kStored = 0, kFixed = 1, kDynamic = 2 };

struct Token {
  std::size_t position;    // where its bytes start in the restored data
  std::uint16_t length;    // 0 for a literal
  std::uint16_t distance;  // for a match
};

struct BlockInfo {
  BlockType type = kStored;
  bool last = false;
  std::size_t symbols = 0;        // literals and matches (fixed and dynamic blocks)
  std::size_t stored_length = 0;  // LEN of a stored block (NLEN is checked)
  int literal_codes = 0;          // codes with a length, dynamic blocks
  int distance_codes = 0;
};

struct DecodedStream {
  std::string error;  // empty when the stream is valid and ends at its last block
  std::string bytes;
  std::vector<BlockInfo> blocks;
  std::vector<Token> tokens;
  unsigned max_distance = 0;
};

DecodedStream ReadStream(const std::string& stream);

}  // namespace deflate_test

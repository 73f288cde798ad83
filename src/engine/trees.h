// The deflate block coder: collects the literals and matches of one block, then writes the
// block as stored, fixed-code or dynamic-code, whichever is smallest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/huffman_tree.h"

namespace engine {

inline constexpr int kMinMatch = 3;
inline constexpr int kMaxMatch = 258;

inline constexpr int kLiterals = 256;
inline constexpr int kLengthCodes = 29;
inline constexpr int kLCodes = kLiterals + 1 + kLengthCodes;  // 286
inline constexpr int kDCodes = 30;
inline constexpr int kBlCodes = 19;

inline constexpr std::size_t kLitBufSize = 32768;
inline constexpr std::size_t kDistBufSize = 32768;

// A byte of the symbol buffer. Not a character type: a store of one cannot alias the
// compressor's other state, which the parse loop can then keep in registers.
enum class SymbolByte : std::uint8_t {};

// One block's symbols and trees.
struct BlockState {
  int level = 6;
  std::array<TreeNode, 2 * kLCodes + 1> dyn_ltree{};
  std::array<TreeNode, 2 * kDCodes + 1> dyn_dtree{};
  std::array<TreeNode, 2 * kBlCodes + 1> bl_tree{};
  std::array<SymbolByte, kLitBufSize> l_buf{};           // literal or length - 3
  std::array<std::uint16_t, kDistBufSize> d_buf{};       // distance - 1 of each match
  std::array<std::uint8_t, kLitBufSize / 8> flag_buf{};  // 1 = match, low bit first
  unsigned last_lit = 0;
  unsigned last_dist = 0;
};

// The code-length sequence of the literal and distance trees, run-length encoded.
struct LengthRun {
  std::uint8_t symbol;  // 0..18
  std::uint8_t extra;   // repeat count above the minimum, for 16, 17 and 18
};
struct LengthRuns {
  std::array<LengthRun, kLCodes + kDCodes> runs{};
  int count = 0;
  int literal_runs = 0;  // the first runs belong to the literal/length tree
};

class BlockCoder {
 public:
  explicit BlockCoder(BitOutput& bits) : bits_(bits) {}

  // Prepares a stream: an empty block. `level` is the level in effect.
  void Init(int level);

  // Records a match (`distance` 1..32768, `length` 3..258). `block_bytes` is the input
  // covered by the block so far. Returns true when the block should end now.
  bool TallyMatch(unsigned distance, unsigned length, std::int64_t block_bytes);

  // The same for a literal, inline: the symbol of nearly every byte that does not compress.
  bool TallyLiteral(std::uint8_t byte, std::int64_t block_bytes) {
    block_.l_buf[block_.last_lit++] = static_cast<SymbolByte>(byte);
    block_.dyn_ltree[byte].freq++;
    // A literal's flag bit is the 0 already there. Between the checkpoints nothing is due:
    // they come every 4096 symbols, and at the last literal a block can take (a full match
    // buffer ends the block when the match is recorded).
    if ((block_.last_lit & kCheckpointMask) != 0 && block_.last_lit != kLitBufSize - 1)
      return false;
    return TallyCheckpoint(block_bytes);
  }

  // Writes the recorded block. `bytes` points at its input bytes when they are still in
  // the window (else nullptr), `stored_length` is their count. At the end of the stream
  // the bits are padded to a byte boundary.
  void FlushBlock(const std::uint8_t* bytes, std::int64_t stored_length, bool end_of_stream);

  // An empty stored block, not final: the bits written so far end on a byte boundary.
  void EndOnByteBoundary();

 private:
  static constexpr unsigned kCheckpointMask = 0xFFF;

  // After a symbol: says whether the block should end now.
  bool TallyCheckpoint(std::int64_t block_bytes);
  void InitBlock();
  void SendCode(int symbol, const TreeNode* tree) {
    bits_.SendBits(tree[symbol].code, tree[symbol].len);
  }
  void EncodeLengths(const TreeNode* tree, int max_code);
  int BuildBitLengthTree(int lmax_code, int dmax_code, BlockCost& cost);
  void SendAllTrees(int lcodes, int dcodes, int blcodes);
  void CompressBlock(const TreeNode* ltree, const TreeNode* dtree);

  BitOutput& bits_;
  BlockState block_;
  LengthRuns length_runs_;
  HeapState heap_;
};

}  // namespace engine

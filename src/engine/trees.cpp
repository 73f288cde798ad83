/*
 * Builds deflate's code look-ups at compile time and turns one block's recorded symbols into bits.
 * TallyLiteral and TallyMatch fill l_buf, d_buf and flag_buf and count symbol frequencies, and
 * TallyCheckpoint says when the block should end. FlushBlock then builds the trees and weighs what
 * each form would cost. It writes the block stored when the bytes are at hand and that form is no
 * larger; otherwise it uses the cheaper of the fixed and dynamic codes. Last, it clears the counts
 * through InitBlock. Init must come before the first tally.
 */
#include "engine/trees.h"

#include <array>

namespace engine {
namespace {

constexpr int kEndBlock = 256;
constexpr int kFixedLCodes = kLCodes + 2;  // the fixed code also numbers 286 and 287

// Code-length alphabet: repeat the previous length 3-6 times, a zero 3-10 or 11-138 times.
constexpr int kRep3To6 = 16;
constexpr int kRepZero3To10 = 17;
constexpr int kRepZero11To138 = 18;

// Block types in the 3-bit header, shifted above the last-block bit.
constexpr unsigned kStoredBlock = 0;
constexpr unsigned kFixedBlock = 1;
constexpr unsigned kDynamicBlock = 2;

constexpr std::array<std::uint8_t, kLengthCodes> kExtraLengthBits = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint8_t, kDCodes> kExtraDistanceBits = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, kBlCodes> kExtraBitLengthBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                    0, 0, 0, 0, 0, 0, 2, 3, 7};
constexpr std::array<std::uint8_t, kBlCodes> kBitLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                11, 4,  12, 3, 13, 2, 14, 1, 15};

// Look-ups built at compile time.
struct CodeTables {
  std::array<std::uint8_t, kMaxMatch - kMinMatch + 1> length_code{};  // length - 3 -> code
  std::array<std::uint8_t, 512> dist_code{};  // distance - 1 below 256, then (d - 1) >> 7
  std::array<int, kLengthCodes> base_length{};
  std::array<int, kDCodes> base_dist{};
  std::array<TreeNode, kFixedLCodes> fixed_ltree{};
  std::array<TreeNode, kDCodes> fixed_dtree{};
};

constexpr CodeTables MakeTables() {
  CodeTables tables;
  int length = 0;
  int code = 0;
  for (; code < kLengthCodes - 1; ++code) {
    tables.base_length[code] = length;
    for (int n = 0; n < (1 << kExtraLengthBits[code]); ++n)
      tables.length_code[length++] = static_cast<std::uint8_t>(code);
  }
  // Length 258 has a code of its own, although 227 + 31 would also reach it.
  tables.base_length[code] = length - 1;
  // This overwrites the entry code 27 gave lc 255, so length 258 (lc 255) maps to code 28 with
  // base 255 and no extra bits.
  tables.length_code[length - 1] = static_cast<std::uint8_t>(code);

  int dist = 0;
  for (code = 0; code < 16; ++code) {
    tables.base_dist[code] = dist;
    for (int n = 0; n < (1 << kExtraDistanceBits[code]); ++n)
      tables.dist_code[dist++] = static_cast<std::uint8_t>(code);
  }
  // The first 16 codes fill exactly 256 entries, so dist becomes 2. From here dist counts in steps
  // of 128, and code 16 starts at distance-minus-one 256.
  dist >>= 7;
  for (; code < kDCodes; ++code) {
    tables.base_dist[code] = dist << 7;
    // The 7 is taken off because each entry stands for 128 distances: code 18, with 8 extra bits,
    // takes 2 entries.
    for (int n = 0; n < (1 << (kExtraDistanceBits[code] - 7)); ++n)
      tables.dist_code[256 + dist++] = static_cast<std::uint8_t>(code);
  }

  for (int n = 0; n < kFixedLCodes; ++n)
    tables.fixed_ltree[n].len = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
  AssignCodes(tables.fixed_ltree.data(), kFixedLCodes - 1);
  for (int n = 0; n < kDCodes; ++n) {
    tables.fixed_dtree[n].len = 5;
    // Each fixed distance code is 5 bits long. It is stored bit-reversed because codes are packed
    // low bit first, as CompressBlock's shifts show.
    tables.fixed_dtree[n].code = static_cast<std::uint16_t>(ReverseBits(n, 5));
  }
  return tables;
}

constexpr CodeTables tables = MakeTables();

// Example: distance 1000 gives 999 >> 7 = 7 and entry 263, which is code 19 with base 768 and
// extra value 231 in 8 bits.
int DistCode(unsigned distance_minus_one) {
  return distance_minus_one < 256 ? tables.dist_code[distance_minus_one]
                                  : tables.dist_code[256 + (distance_minus_one >> 7)];
}

}  // namespace

void BlockCoder::InitBlock() {
  for (int n = 0; n < kLCodes; ++n) block_.dyn_ltree[n].freq = 0;
  for (int n = 0; n < kDCodes; ++n) block_.dyn_dtree[n].freq = 0;
  for (int n = 0; n < kBlCodes; ++n) block_.bl_tree[n].freq = 0;
  // The end-of-block symbol is sent once in every block, so its count starts at 1 and it always
  // gets a code.
  block_.dyn_ltree[kEndBlock].freq = 1;
  block_.flag_buf.fill(0);  // a match sets its bit, a literal leaves it
  block_.last_lit = block_.last_dist = 0;
}

// Appends the run-length encoding of the lengths of symbols 0..max_code.
void BlockCoder::EncodeLengths(const TreeNode* tree, int max_code) {
  auto add = [this](int symbol, int extra) {
    length_runs_.runs[length_runs_.count++] = {static_cast<std::uint8_t>(symbol),
                                               static_cast<std::uint8_t>(extra)};
  };
  int prevlen = -1;
  int nextlen = tree[0].len;
  int count = 0;
  // A zero run may reach 138 with code 18. A nonzero length is sent once and then repeated at most
  // 6 times, so its run is at most 7.
  int max_count = nextlen == 0 ? 138 : 7;
  int min_count = nextlen == 0 ? 3 : 4;
  for (int n = 0; n <= max_code; ++n) {
    const int curlen = nextlen;
    nextlen = n < max_code ? tree[n + 1].len : -1;
    // The run keeps growing while the next length matches and the cap is not reached. At the last
    // symbol nextlen is -1, which always ends the run.
    if (++count < max_count && curlen == nextlen) continue;
    // Runs too short for a repeat code are sent length by length: for example, two 5s become 5, 5.
    if (count < min_count) {
      for (; count > 0; --count) add(curlen, 0);
    } else if (curlen != 0) {
      // Example: seven 8s after a 5 are sent as 8, then 16 with extra 3, which means six repeats.
      if (curlen != prevlen) {
        add(curlen, 0);
        --count;
      }
      add(kRep3To6, count - 3);
    } else if (count <= 10) {
      add(kRepZero3To10, count - 3);
    } else {
      add(kRepZero11To138, count - 11);
    }
    count = 0;
    prevlen = curlen;
    if (nextlen == 0) {
      max_count = 138, min_count = 3;
    } else if (curlen == nextlen) {
      // After a run that was capped, the same length continues with code 16 alone, 3 to 6 times,
      // because the length was already sent.
      max_count = 6, min_count = 3;
    } else {
      max_count = 7, min_count = 4;
    }
  }
}

// The bit-length tree over both trees' encoded lengths; returns the index in the sending
// order of the last length to send (at least 3, so that 4 are sent).
int BlockCoder::BuildBitLengthTree(int lmax_code, int dmax_code, BlockCost& cost) {
  length_runs_.count = 0;
  EncodeLengths(block_.dyn_ltree.data(), lmax_code);
  length_runs_.literal_runs = length_runs_.count;
  EncodeLengths(block_.dyn_dtree.data(), dmax_code);
  for (int i = 0; i < length_runs_.count; ++i) block_.bl_tree[length_runs_.runs[i].symbol].freq++;

  TreeDesc desc{block_.bl_tree.data(), nullptr, kExtraBitLengthBits.data(), 0, kBlCodes,
                kMaxBitLengthBits};
  BuildTree(desc, cost, heap_);
  // Zero lengths at the end of kBitLengthOrder are not sent. Example: if only symbols 0, 8 and 16
  // to 18 have codes, index 4 (symbol 8) is the last nonzero one and 5 lengths are sent.
  int max_blindex = kBlCodes - 1;
  for (; max_blindex >= 3; --max_blindex)
    if (block_.bl_tree[kBitLengthOrder[max_blindex]].len != 0) break;
  cost.dynamic_bits += 3 * (max_blindex + 1) + 5 + 5 + 4;  // lengths, HLIT, HDIST, HCLEN
  return max_blindex;
}

void BlockCoder::SendAllTrees(int lcodes, int dcodes, int blcodes) {
  // The three counts go out with their minimums taken off: 257 literal/length codes, 1 distance
  // code and 4 code-length codes.
  bits_.SendBits(lcodes - 257, 5);
  bits_.SendBits(dcodes - 1, 5);
  bits_.SendBits(blcodes - 4, 4);
  for (int rank = 0; rank < blcodes; ++rank)
    bits_.SendBits(block_.bl_tree[kBitLengthOrder[rank]].len, 3);
  for (int i = 0; i < length_runs_.count; ++i) {
    const LengthRun run = length_runs_.runs[i];
    SendCode(run.symbol, block_.bl_tree.data());
    // Only the repeat codes carry extra bits: 2 for 16, 3 for 17 and 7 for 18.
    if (run.symbol >= kRep3To6) bits_.SendBits(run.extra, kExtraBitLengthBits[run.symbol]);
  }
}

void BlockCoder::CompressBlock(const TreeNode* ltree, const TreeNode* dtree) {
  unsigned lx = 0, dx = 0, fx = 0;
  unsigned flag = 0;
  while (lx < block_.last_lit) {
    // Each flag byte covers eight symbols, low bit first. A new byte is loaded every eighth symbol
    // and shifted one bit per symbol.
    if ((lx & 7) == 0) flag = block_.flag_buf[fx++];
    const unsigned lc = static_cast<unsigned>(block_.l_buf[lx++]);
    if ((flag & 1) == 0) {
      SendCode(static_cast<int>(lc), ltree);
    } else {
      // A code and its extra bits go out as one field: the bits are the same, sent once.
      const int code = tables.length_code[lc];
      // Length codes follow the 256 literals and the end-of-block symbol, so length code c is
      // symbol 257 + c.
      const TreeNode& length = ltree[code + kLiterals + 1];
      // Example: length 12 is lc 9, which is code 8 (symbol 265) with base 8, so one extra bit
      // holds 1.
      const unsigned length_extra = lc - static_cast<unsigned>(tables.base_length[code]);
      bits_.SendBits(length.code | length_extra << length.len, length.len + kExtraLengthBits[code]);
      const unsigned dist = block_.d_buf[dx++];
      const int dcode = DistCode(dist);
      const TreeNode& distance = dtree[dcode];
      const unsigned distance_extra = dist - static_cast<unsigned>(tables.base_dist[dcode]);
      bits_.SendBits(distance.code | distance_extra << distance.len,
                     distance.len + kExtraDistanceBits[dcode]);
    }
    flag >>= 1;
  }
  SendCode(kEndBlock, ltree);
}

void BlockCoder::Init(int level) {
  block_.level = level;
  InitBlock();
}

bool BlockCoder::TallyMatch(unsigned distance, unsigned length, std::int64_t block_bytes) {
  const unsigned lc = length - kMinMatch;
  const unsigned symbol = block_.last_lit++;
  block_.l_buf[symbol] = static_cast<SymbolByte>(lc);
  // The bit goes in byte symbol / 8 at position symbol % 8, the order in which CompressBlock reads
  // it back.
  block_.flag_buf[symbol / 8] |= static_cast<std::uint8_t>(1u << (symbol % 8));
  // Stored as distance - 1, so 32768 fits in 16 bits and DistCode's table starts at 0.
  --distance;
  block_.dyn_ltree[tables.length_code[lc] + kLiterals + 1].freq++;
  block_.dyn_dtree[DistCode(distance)].freq++;
  block_.d_buf[block_.last_dist++] = static_cast<std::uint16_t>(distance);
  return TallyCheckpoint(block_bytes);
}

bool BlockCoder::TallyCheckpoint(std::int64_t block_bytes) {
  // Every 4096 symbols: end a block early when it is compressing well on literals, so that
  // the next part of the input gets codes of its own.
  if (block_.level > 2 && (block_.last_lit & kCheckpointMask) == 0) {
    // A rough size of the block: 8 bits per symbol, plus 5 bits and the extra bits for each
    // distance.
    std::uint64_t out_length = std::uint64_t{block_.last_lit} * 8;
    for (int code = 0; code < kDCodes; ++code)
      out_length += std::uint64_t{block_.dyn_dtree[code].freq} * (5u + kExtraDistanceBits[code]);
    out_length >>= 3;
    // Example: at 4096 symbols with 1000 matches covering 20000 bytes, an estimate under 10000
    // bytes ends the block.
    if (block_.last_dist < block_.last_lit / 2 &&
        out_length < static_cast<std::uint64_t>(block_bytes) / 2)
      return true;
  }
  // The literal buffer ends the block one symbol before it is full; the distance buffer ends it
  // when it is full.
  return block_.last_lit == kLitBufSize - 1 || block_.last_dist == kDistBufSize;
}

void BlockCoder::FlushBlock(const std::uint8_t* bytes, std::int64_t stored_length,
                            bool end_of_stream) {
  BlockCost cost;
  TreeDesc ldesc{block_.dyn_ltree.data(),
                 tables.fixed_ltree.data(),
                 kExtraLengthBits.data(),
                 kLiterals + 1,
                 kLCodes,
                 kMaxCodeBits};
  TreeDesc ddesc{block_.dyn_dtree.data(),
                 tables.fixed_dtree.data(),
                 kExtraDistanceBits.data(),
                 0,
                 kDCodes,
                 kMaxCodeBits};
  BuildTree(ldesc, cost, heap_);
  BuildTree(ddesc, cost, heap_);
  const int max_blindex = BuildBitLengthTree(ldesc.max_code, ddesc.max_code, cost);

  // The + 3 is the block header and the + 7 rounds up to whole bytes: 1000 dynamic bits give 126
  // bytes.
  const std::uint32_t dynamic_bytes = (cost.dynamic_bits + 3 + 7) >> 3;
  const std::uint32_t fixed_bytes = (cost.fixed_bits + 3 + 7) >> 3;
  const std::uint32_t optimal_bytes = fixed_bytes <= dynamic_bytes ? fixed_bytes : dynamic_bytes;
  const unsigned last = end_of_stream ? 1 : 0;

  constexpr std::int64_t kMaxStored = 65535;  // LEN is 16 bits
  // The 4 bytes are LEN and NLEN. Example: 100 bytes go stored only when the cheaper coded form
  // needs at least 104 bytes.
  if (bytes != nullptr && stored_length <= kMaxStored && stored_length + 4 <= optimal_bytes) {
    bits_.SendBits((kStoredBlock << 1) + last, 3);
    bits_.CopyStoredBlock(bytes, static_cast<std::size_t>(stored_length));
  } else if (fixed_bytes == optimal_bytes) {
    bits_.SendBits((kFixedBlock << 1) + last, 3);
    CompressBlock(tables.fixed_ltree.data(), tables.fixed_dtree.data());
  } else {
    bits_.SendBits((kDynamicBlock << 1) + last, 3);
    SendAllTrees(ldesc.max_code + 1, ddesc.max_code + 1, max_blindex + 1);
    CompressBlock(block_.dyn_ltree.data(), block_.dyn_dtree.data());
  }
  // The counts are cleared after every block, so the next block's trees are built from its own
  // symbols alone.
  InitBlock();
  if (end_of_stream) bits_.FlushBits();
}

void BlockCoder::EndOnByteBoundary() {
  // In deflate, a stored block pads to a byte boundary after its header, so this block costs 3
  // bits, the padding, and 4 bytes of LEN and NLEN.
  bits_.SendBits(kStoredBlock << 1, 3);
  bits_.CopyStoredBlock(nullptr, 0);
}

}  // namespace engine

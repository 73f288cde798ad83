#include "engine/trees.h"

#include <array>

#include "engine/bit_output.h"
#include "engine/huffman_tree.h"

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

// Look-ups built on first use.
struct CodeTables {
  bool built = false;
  std::array<std::uint8_t, kMaxMatch - kMinMatch + 1> length_code{};  // length - 3 -> code
  std::array<std::uint8_t, 512> dist_code{};  // distance - 1 below 256, then (d - 1) >> 7
  std::array<int, kLengthCodes> base_length{};
  std::array<int, kDCodes> base_dist{};
  std::array<TreeNode, kFixedLCodes> fixed_ltree{};
  std::array<TreeNode, kDCodes> fixed_dtree{};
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

CodeTables tables;
LengthRuns length_runs;

void BuildTables() {
  int length = 0;
  int code = 0;
  for (; code < kLengthCodes - 1; ++code) {
    tables.base_length[code] = length;
    for (int n = 0; n < (1 << kExtraLengthBits[code]); ++n)
      tables.length_code[length++] = static_cast<std::uint8_t>(code);
  }
  // Length 258 has a code of its own, although 227 + 31 would also reach it.
  tables.base_length[code] = length - 1;
  tables.length_code[length - 1] = static_cast<std::uint8_t>(code);

  int dist = 0;
  for (code = 0; code < 16; ++code) {
    tables.base_dist[code] = dist;
    for (int n = 0; n < (1 << kExtraDistanceBits[code]); ++n)
      tables.dist_code[dist++] = static_cast<std::uint8_t>(code);
  }
  dist >>= 7;
  for (; code < kDCodes; ++code) {
    tables.base_dist[code] = dist << 7;
    for (int n = 0; n < (1 << (kExtraDistanceBits[code] - 7)); ++n)
      tables.dist_code[256 + dist++] = static_cast<std::uint8_t>(code);
  }

  for (int n = 0; n < kFixedLCodes; ++n)
    tables.fixed_ltree[n].len = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
  AssignCodes(tables.fixed_ltree.data(), kFixedLCodes - 1);
  for (int n = 0; n < kDCodes; ++n) {
    tables.fixed_dtree[n].len = 5;
    tables.fixed_dtree[n].code = static_cast<std::uint16_t>(ReverseBits(n, 5));
  }
  tables.built = true;
}

int DistCode(unsigned distance_minus_one) {
  return distance_minus_one < 256 ? tables.dist_code[distance_minus_one]
                                  : tables.dist_code[256 + (distance_minus_one >> 7)];
}

void InitBlock() {
  for (int n = 0; n < kLCodes; ++n) block.dyn_ltree[n].freq = 0;
  for (int n = 0; n < kDCodes; ++n) block.dyn_dtree[n].freq = 0;
  for (int n = 0; n < kBlCodes; ++n) block.bl_tree[n].freq = 0;
  block.dyn_ltree[kEndBlock].freq = 1;
  block.last_lit = block.last_dist = block.last_flags = 0;
  block.flags = 0;
  block.flag_bit = 1;
}

void SendCode(int symbol, const TreeNode* tree) {
  SendBits(tree[symbol].code, tree[symbol].len);
}

// Appends the run-length encoding of the lengths of symbols 0..max_code.
void EncodeLengths(const TreeNode* tree, int max_code) {
  auto add = [](int symbol, int extra) {
    length_runs.runs[length_runs.count++] = {static_cast<std::uint8_t>(symbol),
                                             static_cast<std::uint8_t>(extra)};
  };
  int prevlen = -1;
  int nextlen = tree[0].len;
  int count = 0;
  int max_count = nextlen == 0 ? 138 : 7;
  int min_count = nextlen == 0 ? 3 : 4;
  for (int n = 0; n <= max_code; ++n) {
    const int curlen = nextlen;
    nextlen = n < max_code ? tree[n + 1].len : -1;
    if (++count < max_count && curlen == nextlen) continue;
    if (count < min_count) {
      for (; count > 0; --count) add(curlen, 0);
    } else if (curlen != 0) {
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
      max_count = 6, min_count = 3;
    } else {
      max_count = 7, min_count = 4;
    }
  }
}

// The bit-length tree over both trees' encoded lengths; returns the index in the sending
// order of the last length to send (at least 3, so that 4 are sent).
int BuildBitLengthTree(int lmax_code, int dmax_code, BlockCost& cost) {
  length_runs.count = 0;
  EncodeLengths(block.dyn_ltree.data(), lmax_code);
  length_runs.literal_runs = length_runs.count;
  EncodeLengths(block.dyn_dtree.data(), dmax_code);
  for (int i = 0; i < length_runs.count; ++i) block.bl_tree[length_runs.runs[i].symbol].freq++;

  TreeDesc desc{block.bl_tree.data(), nullptr, kExtraBitLengthBits.data(), 0, kBlCodes,
                kMaxBitLengthBits};
  BuildTree(desc, cost);
  int max_blindex = kBlCodes - 1;
  for (; max_blindex >= 3; --max_blindex)
    if (block.bl_tree[kBitLengthOrder[max_blindex]].len != 0) break;
  cost.dynamic_bits += 3 * (max_blindex + 1) + 5 + 5 + 4;  // lengths, HLIT, HDIST, HCLEN
  return max_blindex;
}

void SendAllTrees(int lcodes, int dcodes, int blcodes) {
  SendBits(lcodes - 257, 5);
  SendBits(dcodes - 1, 5);
  SendBits(blcodes - 4, 4);
  for (int rank = 0; rank < blcodes; ++rank) SendBits(block.bl_tree[kBitLengthOrder[rank]].len, 3);
  for (int i = 0; i < length_runs.count; ++i) {
    const LengthRun run = length_runs.runs[i];
    SendCode(run.symbol, block.bl_tree.data());
    if (run.symbol >= kRep3To6) SendBits(run.extra, kExtraBitLengthBits[run.symbol]);
  }
}

void CompressBlock(const TreeNode* ltree, const TreeNode* dtree) {
  unsigned lx = 0, dx = 0, fx = 0;
  unsigned flag = 0;
  while (lx < block.last_lit) {
    if ((lx & 7) == 0) flag = block.flag_buf[fx++];
    unsigned lc = block.l_buf[lx++];
    if ((flag & 1) == 0) {
      SendCode(static_cast<int>(lc), ltree);
    } else {
      int code = tables.length_code[lc];
      SendCode(code + kLiterals + 1, ltree);
      int extra = kExtraLengthBits[code];
      if (extra != 0) SendBits(lc - static_cast<unsigned>(tables.base_length[code]), extra);
      unsigned dist = block.d_buf[dx++];
      code = DistCode(dist);
      SendCode(code, dtree);
      extra = kExtraDistanceBits[code];
      if (extra != 0) SendBits(dist - static_cast<unsigned>(tables.base_dist[code]), extra);
    }
    flag >>= 1;
  }
  SendCode(kEndBlock, ltree);
}

}  // namespace

BlockState block;

void InitTrees(int level) {
  if (!tables.built) BuildTables();
  block.level = level;
  InitBlock();
}

bool TallyMatch(unsigned distance, unsigned length, std::int64_t block_bytes) {
  const unsigned lc = length - kMinMatch;
  block.l_buf[block.last_lit++] = static_cast<std::uint8_t>(lc);
  --distance;
  block.dyn_ltree[tables.length_code[lc] + kLiterals + 1].freq++;
  block.dyn_dtree[DistCode(distance)].freq++;
  block.d_buf[block.last_dist++] = static_cast<std::uint16_t>(distance);
  block.flags |= block.flag_bit;
  block.flag_bit <<= 1;
  return TallyCheckpoint(block_bytes);
}

bool TallyCheckpoint(std::int64_t block_bytes) {
  if ((block.last_lit & 7) == 0) {
    block.flag_buf[block.last_flags++] = static_cast<std::uint8_t>(block.flags);
    block.flags = 0;
    block.flag_bit = 1;
  }
  // Every 4096 symbols: end a block early when it is compressing well on literals, so that
  // the next part of the input gets codes of its own.
  if (block.level > 2 && (block.last_lit & 0xFFF) == 0) {
    std::uint64_t out_length = std::uint64_t{block.last_lit} * 8;
    for (int code = 0; code < kDCodes; ++code)
      out_length += std::uint64_t{block.dyn_dtree[code].freq} * (5u + kExtraDistanceBits[code]);
    out_length >>= 3;
    if (block.last_dist < block.last_lit / 2 &&
        out_length < static_cast<std::uint64_t>(block_bytes) / 2)
      return true;
  }
  return block.last_lit == kLitBufSize - 1 || block.last_dist == kDistBufSize;
}

void FlushBlock(const std::uint8_t* bytes, std::int64_t stored_length, bool end_of_stream) {
  block.flag_buf[block.last_flags] = static_cast<std::uint8_t>(block.flags);

  BlockCost cost;
  TreeDesc ldesc{block.dyn_ltree.data(),
                 tables.fixed_ltree.data(),
                 kExtraLengthBits.data(),
                 kLiterals + 1,
                 kLCodes,
                 kMaxCodeBits};
  TreeDesc ddesc{block.dyn_dtree.data(),
                 tables.fixed_dtree.data(),
                 kExtraDistanceBits.data(),
                 0,
                 kDCodes,
                 kMaxCodeBits};
  BuildTree(ldesc, cost);
  BuildTree(ddesc, cost);
  const int max_blindex = BuildBitLengthTree(ldesc.max_code, ddesc.max_code, cost);

  const std::uint32_t dynamic_bytes = (cost.dynamic_bits + 3 + 7) >> 3;
  const std::uint32_t fixed_bytes = (cost.fixed_bits + 3 + 7) >> 3;
  const std::uint32_t optimal_bytes = fixed_bytes <= dynamic_bytes ? fixed_bytes : dynamic_bytes;
  const unsigned last = end_of_stream ? 1 : 0;

  constexpr std::int64_t kMaxStored = 65535;  // LEN is 16 bits
  if (bytes != nullptr && stored_length <= kMaxStored && stored_length + 4 <= optimal_bytes) {
    SendBits((kStoredBlock << 1) + last, 3);
    CopyStoredBlock(bytes, static_cast<std::size_t>(stored_length));
  } else if (fixed_bytes == optimal_bytes) {
    SendBits((kFixedBlock << 1) + last, 3);
    CompressBlock(tables.fixed_ltree.data(), tables.fixed_dtree.data());
  } else {
    SendBits((kDynamicBlock << 1) + last, 3);
    SendAllTrees(ldesc.max_code + 1, ddesc.max_code + 1, max_blindex + 1);
    CompressBlock(block.dyn_ltree.data(), block.dyn_dtree.data());
  }
  InitBlock();
  if (end_of_stream) FlushBits();
}

}  // namespace engine

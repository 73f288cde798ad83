/*
 * Builds test input for the older single-file formats by hand. MsbWriter packs bit fields most
 * significant first, for pack and for hand-made LZH streams; HuffmanLengths feeds PackEncode,
 * which turns the lengths into canonical codes and a pack header. LzwWriter tracks the code width
 * and the padding groups, and both LzwPackCodes (codes given by the test) and LzwEncode (codes
 * found by a table-driven encoder) write through it. CarveLh5Stream and the Lh5 builders produce
 * 1F A0 streams from a real LHA member or from bit fields.
 */
#include "legacy_encoders.h"

#include <algorithm>
#include <array>
#include <map>
#include <queue>
#include <stdexcept>

namespace testing_support {
namespace {

// Bits most significant first, as pack reads them.
struct MsbWriter {
  std::string out;
  std::uint32_t pending = 0;
  int count = 0;
  // Each bit enters pending from the right and every eighth bit flushes a byte, so values straddle
  // bytes freely: Put(5, 3) then Put(1, 5) gives the byte 10100001.
  void Put(std::uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      pending = (pending << 1) | ((value >> i) & 1);
      if (++count == 8) {
        out += static_cast<char>(pending);
        pending = 0;
        count = 0;
      }
    }
  }
  void Finish() {
    // Shifts the leftover bits to the top of the last byte: three pending bits 101 become
    // 10100000.
    if (count > 0) out += static_cast<char>(pending << (8 - count));
    count = 0;
  }
};

// Huffman code lengths of the symbols with a non-zero weight.
std::vector<int> HuffmanLengths(const std::vector<std::uint64_t>& weights) {
  struct Node {
    std::uint64_t weight;
    int id;
  };
  // The queue pops the lightest node first; ties break on id so the tree, and so the lengths, come
  // out the same on every run.
  auto heavier = [](const Node& a, const Node& b) {
    return a.weight != b.weight ? a.weight > b.weight : a.id > b.id;
  };
  std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
  // Leaves use ids below n and each merge takes a new id from n upward; with at most n-1 merges,
  // 2n slots hold every parent link, -1 marking the root or an unused symbol.
  std::vector<int> parent(weights.size() * 2, -1);
  int next_id = static_cast<int>(weights.size());
  for (std::size_t s = 0; s < weights.size(); ++s)
    if (weights[s] > 0) queue.push({weights[s], static_cast<int>(s)});
  while (queue.size() > 1) {
    const Node a = queue.top();
    queue.pop();
    const Node b = queue.top();
    queue.pop();
    parent[a.id] = next_id;
    parent[b.id] = next_id;
    queue.push({a.weight + b.weight, next_id++});
  }
  std::vector<int> lengths(weights.size(), 0);
  for (std::size_t s = 0; s < weights.size(); ++s) {
    if (weights[s] == 0) continue;
    // A symbol's length is its depth: the number of parent links from its leaf up to the root.
    for (int n = parent[s]; n >= 0; n = parent[n]) ++lengths[s];
  }
  return lengths;
}

}  // namespace

std::string MsbBits(const BitFields& fields) {
  MsbWriter bits;
  for (const auto& [value, width] : fields) bits.Put(value, width);
  bits.Finish();
  return bits.out;
}

std::string PackEncode(const std::string& data, std::int64_t stored_length) {
  if (data.empty()) throw std::invalid_argument("pack needs at least one byte");
  constexpr std::size_t kEnd = 256;
  std::vector<std::uint64_t> weights(257, 0);
  for (unsigned char c : data) ++weights[c];
  weights[kEnd] = 1;
  std::vector<int> lengths = HuffmanLengths(weights);
  const int max_length = *std::max_element(lengths.begin(), lengths.end());
  if (max_length > 24) throw std::invalid_argument("code too long for pack");
  // The end code must be a leaf of the longest length: trade places with one that is.
  if (lengths[kEnd] != max_length) {
    // Swapping two lengths keeps the same set of lengths, so the code stays complete; the byte
    // that gives up the longest length takes the end code's shorter one.
    const auto other = std::find(lengths.begin(), lengths.end(), max_length);
    std::swap(*other, lengths[kEnd]);
  }

  // Leaves per length in byte order, the end code last; internal nodes take the low codes.
  std::vector<std::vector<std::size_t>> by_length(max_length + 1);
  for (std::size_t s = 0; s < kEnd; ++s)
    if (lengths[s] > 0) by_length[lengths[s]].push_back(s);
  by_length[max_length].push_back(kEnd);
  std::vector<std::uint32_t> code(257, 0);
  // Codes are canonical, built from the top: at each length the leaves take the highest values and
  // the internal nodes left over double into the next length. For data "a", 'a' and the end code
  // both have length 1: nodes 2, internal 0, so 'a' gets 0, the end code 1, and the coded bits are
  // 0 then 1.
  std::uint32_t nodes = 2;
  for (int length = 1; length <= max_length; ++length) {
    const std::uint32_t internal = nodes - static_cast<std::uint32_t>(by_length[length].size());
    for (std::size_t k = 0; k < by_length[length].size(); ++k)
      code[by_length[length][k]] = internal + static_cast<std::uint32_t>(k);
    nodes = internal * 2;
  }

  // A negative stored_length keeps the real size; either way only the low 32 bits reach the four
  // big-endian header bytes.
  const std::uint64_t length_field =
      stored_length >= 0 ? static_cast<std::uint64_t>(stored_length) : data.size();
  std::string out = "\x1f\x1e";
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(length_field >> shift);
  out += static_cast<char>(max_length);
  for (int length = 1; length <= max_length; ++length) {
    std::size_t leaves = by_length[length].size();
    if (length == max_length) leaves -= 2;  // sent less the end code and one more leaf
    out += static_cast<char>(leaves);
  }
  for (int length = 1; length <= max_length; ++length)
    for (std::size_t s : by_length[length])
      if (s != kEnd) out += static_cast<char>(s);

  MsbWriter bits;
  for (unsigned char c : data) bits.Put(code[c], lengths[c]);
  bits.Put(code[kEnd], max_length);
  bits.Finish();
  return out + bits.out;
}

namespace {

// Codes least significant bit first, with the widths and groups that the decoder follows.
struct LzwWriter {
  int max_width;
  bool block_mode;
  std::string out;
  std::uint64_t pending = 0;
  int count = 0;
  std::uint64_t bits_in_run = 0;
  int width = 9;
  unsigned max_code = 511;
  // The next free code as the decoder counts it, which decides when the width grows; block mode
  // starts at 257 because 256 is the clear code.
  unsigned decoder_free;
  // The first code does not advance decoder_free: there is no earlier string for it to extend.
  bool first = true;

  LzwWriter(int max_width_in, bool block_mode_in)
      : max_width(max_width_in), block_mode(block_mode_in),
        decoder_free(block_mode_in ? 257 : 256) {
    out = "\x1f\x9d";
    out += static_cast<char>(max_width | (block_mode ? 0x80 : 0));
  }
  void Bits(std::uint64_t value, int n) {
    pending |= value << count;
    count += n;
    bits_in_run += static_cast<unsigned>(n);
    while (count >= 8) {
      out += static_cast<char>(pending & 0xFF);
      pending >>= 8;
      count -= 8;
    }
  }
  // Pads with zero bits until the bits written since the last width change fill whole groups of
  // eight codes: at width 9 a group is 72 bits, so after 100 bits, 100 % 72 = 28 and 44 zero bits
  // follow.
  void EndGroup() {
    const std::uint64_t group = static_cast<std::uint64_t>(width) * 8;
    std::uint64_t skip = (group - bits_in_run % group) % group;
    for (; skip > 0; --skip) Bits(0, 1);
    bits_in_run = 0;
  }
  void Code(unsigned code) {
    // When the decoder's next free code no longer fits, the group is padded at the old width
    // before the width grows; at max_width the limit becomes 1 << max_width, which decoder_free
    // never passes, so growth stops there.
    if (decoder_free > max_code) {
      EndGroup();
      ++width;
      max_code = width == max_width ? 1u << max_width : (1u << width) - 1;
    }
    Bits(code, width);
    // After a clear code the group is padded at the current width and the state returns to 9 bits;
    // decoder_free drops to 256 so that the code after the clear takes it to 257.
    if (block_mode && code == 256) {
      EndGroup();
      width = 9;
      max_code = 511;
      decoder_free = 256;
      return;
    }
    if (first) {
      first = false;
    } else if (decoder_free < (1u << max_width)) {
      ++decoder_free;
    }
  }
  std::string Finish() {
    if (count > 0) out += static_cast<char>(pending & 0xFF);
    count = 0;
    return out;
  }
};

}  // namespace

std::string LzwPackCodes(const std::vector<unsigned>& codes, int max_width, bool block_mode) {
  LzwWriter writer(max_width, block_mode);
  for (unsigned code : codes) writer.Code(code);
  return writer.Finish();
}

std::string LzwEncode(const std::string& data, int max_width, bool block_mode,
                      bool clear_when_full) {
  LzwWriter writer(max_width, block_mode);
  const unsigned first_free = block_mode ? 257 : 256;
  const unsigned limit = 1u << max_width;
  std::map<std::uint32_t, unsigned> table;  // (prefix << 8 | byte) -> code
  unsigned next = first_free;
  bool have = false;
  unsigned current = 0;
  // Greedy LZW: current holds the code of the longest string matched so far. For "abab" in block
  // mode the codes are 97, 98 and 257, with 257 ("ab") and 258 ("ba") added on the way.
  for (unsigned char c : data) {
    if (!have) {
      current = c;
      have = true;
      continue;
    }
    const std::uint32_t key = current << 8 | c;
    const auto found = table.find(key);
    if (found != table.end()) {
      current = found->second;
      continue;
    }
    writer.Code(current);
    // Once next reaches 1 << max_width no entries are added; without a clear the rest of the data
    // is coded against the frozen table.
    if (next < limit) {
      table[key] = next++;
    } else if (block_mode && clear_when_full) {
      // The clear code follows the code that found the table full, and numbering restarts from the
      // first free code.
      writer.Code(256);
      table.clear();
      next = first_free;
    }
    current = c;
  }
  if (have) writer.Code(current);
  return writer.Finish();
}

std::string CarveLh5Stream(const std::string& archive) {
  constexpr std::size_t kHeaderSizeOffset = 0;
  constexpr std::size_t kMethodOffset = 2;
  constexpr std::size_t kPackedSizeOffset = 7;
  constexpr std::size_t kLevelOffset = 20;
  // A size above 20 bytes puts every fixed offset read below, up to the level byte, inside the
  // archive.
  if (archive.size() <= kLevelOffset || archive[kLevelOffset] != 2) return {};
  if (archive.compare(kMethodOffset, 5, "-lh5-") != 0) return {};
  auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(
                                        static_cast<unsigned char>(archive[at])); };
  const std::size_t header_size = byte(kHeaderSizeOffset) | byte(kHeaderSizeOffset + 1) << 8;
  const std::size_t packed = byte(kPackedSizeOffset) | byte(kPackedSizeOffset + 1) << 8 |
                             byte(kPackedSizeOffset + 2) << 16 | byte(kPackedSizeOffset + 3) << 24;
  // The data starts right after the header, whose size the first two bytes give little-endian; a
  // member running past the end gives an empty result.
  if (header_size + packed > archive.size()) return {};
  // The two zero bytes form the end block: a code count of zero in 16 bits.
  return "\x1f\xa0" + archive.substr(header_size, packed) + std::string(2, '\0');
}

BitFields Lh5SingleCodeBlock(std::uint32_t count, std::uint32_t symbol, std::uint32_t position) {
  // Code count; a one-entry code-length code, literal/length code and position code, each
  // sent as "zero codes, then this one value".
  return {{count, 16}, {0, 5}, {0, 5}, {0, 9}, {symbol, 9}, {0, 4}, {position, 4}};
}

std::string Lh5Stream(std::initializer_list<BitFields> blocks) {
  BitFields all;
  for (const auto& block : blocks) all.insert(all.end(), block.begin(), block.end());
  // Blocks are joined bit to bit, not byte-aligned; only the end of the whole stream is padded.
  return "\x1f\xa0" + MsbBits(all);
}

}  // namespace testing_support

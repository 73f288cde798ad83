// The deflate compressor (RFC 1951): the classic hash-chain parse with the level table,
// greedy for levels 1 to 3 and lazy above, and the block-type choice of the Huffman coder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/bit_output.h"
#include "engine/io.h"
#include "engine/trees.h"

namespace engine {

inline constexpr unsigned kDeflateWindowHalf = 32768;  // the largest distance the format allows

// The header's extra flags for `level`: 4 for level 1, 2 for level 9, else left alone.
void SetExtraFlags(int level, std::uint8_t& extra_flags);

struct LevelParameters {
  unsigned good_length;  // past this previous match length, search a quarter of the chain
  unsigned max_lazy;     // lazy: no search past this; greedy: longest match fully inserted
  unsigned nice_length;  // a match this long ends the search
  unsigned max_chain;
  bool lazy;
};

// How strings are hashed into chains.
enum class StringHash {
  // Strings of three bytes under the 15-bit rolling hash: what the single stream's output
  // is defined by.
  kClassic,
  // Chains of strings of four bytes under a 16-bit multiplicative hash, beside a table of
  // the newest string of each three: far fewer strings share a chain by chance, so the
  // walks are shorter and find matches at least as long. For output that need not equal
  // the single stream's (the blocks of a parallel compression).
  kFourBytes,
};
inline constexpr unsigned kDeflateNearBits = 15;  // the hash of the newest strings' table

// One deflate stream's whole state: the parse over the window of its IoContext, the block
// coder and the bit output. Reads the input through the context's source (updating the
// CRC-32, the byte count and the progress) and writes through its output buffer.
class Deflater {
 public:
  explicit Deflater(IoContext& io, StringHash hash = StringHash::kClassic)
      : io_(io), bits_(io), coder_(bits_), hash_(hash) {}
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Prepares a stream at `level` (1..9; any other value is taken as 6): loads the level's
  // parameters, sets the extra flags (SetExtraFlags), empties the bit output and the
  // block, and fills the window. The last 32 KiB at most of `preset` are the input that
  // came before: matches may reach back into them, but they are not read, counted or
  // compressed. A read error is reported and stops the stream.
  void Reset(int level, std::uint8_t& extra_flags, std::span<const std::uint8_t> preset = {});

  // Compresses the whole input. `final` false ends the stream's last block as not final
  // and adds an empty stored block, so that the output ends on a byte boundary and another
  // stream's blocks may follow it. kDone, or kStopped when the stream stopped during the
  // run (its cause has been reported).
  Status Run(bool final = true);

 private:
  // Calls `f` with the hash policy of hash_ (deflate.cpp): the parse is compiled for each.
  template <typename F>
  decltype(auto) WithHash(F&& f);
  unsigned HeadSize() const;
  template <typename Hash>
  unsigned InsertString(unsigned pos);
  template <typename Hash>
  void InsertStrings(unsigned first, unsigned count);
  long ReadInput(std::uint8_t* into, unsigned count);
  void SlideWindow();
  void FillWindow();
  void FillLookahead();
  void Refill();
  template <typename Hash>
  unsigned LongestMatch(unsigned cur_match);
  unsigned ReachLimit() const;
  bool Reachable(unsigned pos) const;
  template <typename Hash>
  bool MayFindMatch(unsigned hash_head, bool screen) const;
  std::int64_t BlockBytes() const { return static_cast<std::int64_t>(strstart_) - block_start_; }
  bool RecordMatch(unsigned distance, unsigned length);
  bool RecordLiteral(unsigned pos);
  void FlushBlockHere(bool end_of_stream);
  bool EndBlock();
  template <typename Hash>
  Status DeflateFast();
  template <typename Hash>
  Status DeflateLazy();
  Status Finish();

  IoContext& io_;
  BitOutput bits_;
  BlockCoder coder_;
  const StringHash hash_;
  // The newest position of each hash: the first HeadSize() entries are used.
  std::array<std::uint16_t, std::size_t{1} << 16> head_{};
  // The older position of the same hash, for every window position: indexed without a mask,
  // which would lengthen each step of a chain walk.
  std::array<std::uint16_t, kWindowSize> prev_{};
  // For every window position, the link after its link (prev_ of prev_): once written, it
  // stays so, as a position's link never changes while the position can be reached.
  std::array<std::uint16_t, kWindowSize> skip_{};
  // kFourBytes: the newest position of each hash of three bytes, and the one found for the
  // current string when it was inserted.
  std::array<std::uint16_t, std::size_t{1} << kDeflateNearBits> near_{};
  unsigned near_match_ = 0;
  unsigned strstart_ = 0;         // current position in the window
  std::int64_t block_start_ = 0;  // negative: the block's start has slid out of the window
  unsigned lookahead_ = 0;
  bool eofile_ = false;
  unsigned ins_h_ = 0;
  unsigned prev_length_ = 0;
  unsigned match_start_ = 0;
  LevelParameters params_{};
  bool final_ = true;
};

}  // namespace engine

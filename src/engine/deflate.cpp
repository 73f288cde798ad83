#include "engine/deflate.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

namespace engine {
namespace {

constexpr unsigned kWindowHalf = kDeflateWindowHalf;
constexpr unsigned kMinLookahead = kMaxMatch + kMinMatch + 1;   // 262
constexpr unsigned kMaxDistance = kWindowHalf - kMinLookahead;  // 32506
constexpr unsigned kTooFar = 4096;  // a 3-byte match further back is not worth a match
constexpr unsigned kNil = 0;        // end of a hash chain
constexpr std::uint8_t kExtraFlagsFastest = 4;
constexpr std::uint8_t kExtraFlagsBest = 2;
constexpr int kDefaultLevel = 6;

static_assert(kWindowSize == 2 * kWindowHalf);

// Levels 1 to 9.
constexpr std::array<LevelParameters, 9> kLevels = {{
    {4, 4, 8, 4, false},
    {4, 5, 16, 8, false},
    {4, 6, 32, 32, false},
    {4, 4, 16, 16, true},
    {8, 16, 32, 32, true},
    {8, 16, 128, 128, true},
    {8, 32, 128, 256, true},
    {32, 128, 258, 1024, true},
    {32, 258, 258, 4096, true},
}};

std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t word = 0;
  std::memcpy(&word, p, sizeof word);
  // The first byte lowest on every platform: the same hashes everywhere.
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  return word;
}

// A hash policy gives Start(p), the state before the string at p, and Next(h, p), the hash
// of the string at p from h, the one of the string before. Word-sized: a hash indexes the
// heads without a widening first. kNear: the chains hold strings of four bytes, and Near(p)
// hashes the three at p for the table of the newest string of each.
struct ClassicHash {
  static constexpr bool kNear = false;
  static constexpr unsigned kBits = 15;
  static constexpr unsigned kShift = 5;  // three bytes make a full hash
  static constexpr std::size_t kMask = (std::size_t{1} << kBits) - 1;
  static std::size_t Next(std::size_t h, const std::uint8_t* p) {
    return ((h << kShift) ^ p[2]) & kMask;
  }
  static std::size_t Start(const std::uint8_t* p) {
    return ((std::size_t{p[0]} << kShift) ^ p[1]) & kMask;
  }
};

struct FourByteHash {
  static constexpr bool kNear = true;
  static constexpr unsigned kBits = 16;
  static constexpr std::uint32_t kMultiplier = 0x9E3779B1u;  // 2^32 over the golden ratio
  static std::size_t Next(std::size_t /*h*/, const std::uint8_t* p) {
    return (Load32(p) * kMultiplier) >> (32 - kBits);
  }
  static std::size_t Start(const std::uint8_t* /*p*/) { return 0; }
  static std::size_t Near(const std::uint8_t* p) {
    return ((Load32(p) & 0xFFFFFFu) * kMultiplier) >> (32 - kDeflateNearBits);
  }
};

std::uint64_t Word(const std::uint8_t* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Length of the common prefix of `scan` and `match`, from byte 2 up to kMaxMatch: eight
// bytes at a time while a whole word stays inside the match's reach, the first differing
// byte found from the lowest set bit of the difference.
unsigned MatchLength(const std::uint8_t* scan, const std::uint8_t* match) {
  unsigned len = 2;
  for (; len + 8 <= kMaxMatch; len += 8) {
    const std::uint64_t diff = Word(scan + len) ^ Word(match + len);
    if (diff == 0) continue;
    if constexpr (std::endian::native == std::endian::little)
      return len + static_cast<unsigned>(std::countr_zero(diff)) / 8;
    else
      return len + static_cast<unsigned>(std::countl_zero(diff)) / 8;
  }
  while (len < kMaxMatch && scan[len] == match[len]) ++len;
  return len;
}

std::uint16_t Pair(const std::uint8_t* p) {
  std::uint16_t pair = 0;
  std::memcpy(&pair, p, sizeof pair);
  return pair;
}

}  // namespace

template <typename F>
decltype(auto) Deflater::WithHash(F&& f) {
  return hash_ == StringHash::kClassic ? f(ClassicHash{}) : f(FourByteHash{});
}

unsigned Deflater::HeadSize() const {
  return 1u << (hash_ == StringHash::kClassic ? ClassicHash::kBits : FourByteHash::kBits);
}

// Puts the string at `pos` at the head of its chain and returns the previous head. The
// last two bytes of a full window start no string of three (only at the end of the input,
// where no search follows). The hash may read a byte past them, in the window's slack.
template <typename Hash>
[[gnu::always_inline]] inline unsigned Deflater::InsertString(unsigned pos) {
  static_assert(std::size_t{1} << Hash::kBits <= std::tuple_size_v<decltype(head_)>);
  const std::uint8_t* window = io_.window.data();
  if (pos + kMinMatch - 1 >= kWindowSize) {
    if constexpr (Hash::kNear) near_match_ = kNil;
    return kNil;
  }
  if constexpr (Hash::kNear) {
    const std::size_t n = Hash::Near(window + pos);
    near_match_ = near_[n];
    near_[n] = static_cast<std::uint16_t>(pos);
  }
  // The hash in a local: stores into the chains could alias ins_h_, which would then be
  // read back from memory after each of them.
  const std::size_t h = Hash::Next(ins_h_, window + pos);
  ins_h_ = static_cast<unsigned>(h);
  const unsigned match_head = head_[h];
  prev_[pos] = static_cast<std::uint16_t>(match_head);
  skip_[pos] = prev_[match_head];
  head_[h] = static_cast<std::uint16_t>(pos);
  // On input that rarely matches, waiting for the chain head and for its link is the
  // largest cost of a byte: the head of the position after next is fetched now, and the
  // link of the next position's head, fetched a step ago. The bytes read may lie in the
  // window's slack past its end, which only costs useless prefetches.
  static_assert(kWindowSlack > 4);
  const std::size_t next_h = Hash::Next(h, window + pos + 1);
  __builtin_prefetch(&prev_[head_[next_h]]);
  __builtin_prefetch(&head_[Hash::Next(next_h, window + pos + 2)]);
  return match_head;
}

// InsertString for `count` strings from `first` on, in one pass over local copies: the
// strings that follow a match.
template <typename Hash>
void Deflater::InsertStrings(unsigned first, unsigned count) {
  constexpr unsigned kLastStart = kWindowSize - (kMinMatch - 1);  // as InsertString stops
  const unsigned end = std::min(first + count, kLastStart);
  const std::uint8_t* string = io_.window.data() + first;
  std::uint16_t* head = head_.data();
  const std::uint16_t* prev = prev_.data();
  std::uint16_t* link = prev_.data() + first;
  std::uint16_t* skip = skip_.data() + first;
  std::size_t h = ins_h_;
  for (unsigned pos = first; pos < end; ++pos, ++string) {
    if constexpr (Hash::kNear) near_[Hash::Near(string)] = static_cast<std::uint16_t>(pos);
    h = Hash::Next(h, string);
    *link++ = head[h];
    *skip++ = prev[head[h]];
    head[h] = static_cast<std::uint16_t>(pos);
  }
  ins_h_ = static_cast<unsigned>(h);
}

// Reads input into the window, feeding the CRC, the byte count and the progress bar.
// Returns the count, 0 at the end of the input or -1 after a read error (reported, and
// abort_state is then 1: a short read must not pass for the whole file).
long Deflater::ReadInput(std::uint8_t* into, unsigned count) {
  const long n = io_.source != nullptr ? io_.source->Read(into, count) : 0;
  if (n < 0) {
    io_.ReadFailed();
    return n;
  }
  if (n == 0) return 0;
  io_.UpdateCrc(into, static_cast<std::size_t>(n));
  io_.bytes_read += static_cast<std::uint64_t>(n);
  io_.ShowProgress(ProgressKind::kCompressing);
  return n;
}

// Moves the upper half of the window down and the chains with it. The upper half's links
// are left as they are: each is written again when its position is inserted, before any
// chain can lead to it.
void Deflater::SlideWindow() {
  std::memcpy(io_.window.data(), io_.window.data() + kWindowHalf, kWindowHalf);
  match_start_ -= kWindowHalf;
  strstart_ -= kWindowHalf;
  block_start_ -= kWindowHalf;
  // Plain loops over whole arrays: the compiler turns them into saturating vector subtracts.
  auto rebase = [](std::uint16_t pos) {
    return static_cast<std::uint16_t>(pos >= kWindowHalf ? pos - kWindowHalf : kNil);
  };
  std::for_each_n(head_.begin(), HeadSize(), [&](std::uint16_t& pos) { pos = rebase(pos); });
  for (unsigned i = 0; i < kWindowHalf; ++i) prev_[i] = rebase(prev_[i + kWindowHalf]);
  for (unsigned i = 0; i < kWindowHalf; ++i) skip_[i] = rebase(skip_[i + kWindowHalf]);
  if (hash_ == StringHash::kFourBytes)
    for (std::uint16_t& pos : near_) pos = rebase(pos);
}

void Deflater::FillWindow() {
  unsigned more = kWindowSize - lookahead_ - strstart_;
  if (strstart_ >= kWindowHalf + kMaxDistance) {
    SlideWindow();
    more += kWindowHalf;
  }
  const unsigned end = strstart_ + lookahead_;
  const long n = ReadInput(io_.window.data() + end, more);
  if (n <= 0) {
    eofile_ = true;
    // Matches may look past the last byte: make what they see there the same every time.
    std::memset(io_.window.data() + end, 0, kWindowSize - end);
  } else {
    lookahead_ += static_cast<unsigned>(n);
  }
}

// Tops the lookahead up to a full match plus the next string, keeping old platforms' user
// interface alive between reads.
[[gnu::noinline]] void Deflater::FillLookahead() {
  while (lookahead_ < kMinLookahead && !eofile_) {
    io_.Yield();
    FillWindow();
  }
}

// Called after every symbol: the test inline, the reading out of line.
[[gnu::always_inline]] inline void Deflater::Refill() {
  if (lookahead_ < kMinLookahead && !eofile_) FillLookahead();
}

// The window position just before the oldest one a match may start at.
unsigned Deflater::ReachLimit() const {
  return strstart_ > kMaxDistance ? strstart_ - kMaxDistance : kNil;
}

// Whether a match may start at window position `pos`, which lies before strstart_: not
// kNil, and at most kMaxDistance back. Without branches.
bool Deflater::Reachable(unsigned pos) const {
  return pos >= std::max(ReachLimit(), kNil + 1);
}

// Longest match along the chain starting at `cur_match`; sets match_start when it finds
// one longer than prev_length and returns the best length (not yet clipped to lookahead).
template <typename Hash>
[[gnu::always_inline]] inline unsigned Deflater::LongestMatch(unsigned cur_match) {
  unsigned chain_length = params_.max_chain;
  const unsigned nice_length = params_.nice_length;
  const std::uint8_t* window = io_.window.data();
  const std::uint16_t* prev = prev_.data();
  const std::uint16_t* skip = skip_.data();
  const std::uint8_t* scan = window + strstart_;
  unsigned best_len = prev_length_;
  unsigned best_start = match_start_;
  const unsigned limit = ReachLimit();
  const std::uint16_t scan_start = Pair(scan);
  std::uint16_t scan_end = Pair(scan + best_len - 1);
  // The window shifted to the current best length's last two bytes: a candidate is then one
  // indexed load and compare away from rejection.
  const std::uint8_t* best_end = window + best_len - 1;
  if constexpr (Hash::kNear) {
    // Chains of four bytes: a match of three can only be the newest string of its three.
    const std::size_t near = near_match_;
    if (best_len < kMinMatch && Reachable(static_cast<unsigned>(near)) &&
        Pair(window + near) == scan_start && window[near + 2] == scan[2]) {
      best_len = MatchLength(scan, window + near);
      best_start = static_cast<unsigned>(near);
      scan_end = Pair(scan + best_len - 1);
      best_end = window + best_len - 1;
    }
    if (best_len >= nice_length || !Reachable(cur_match)) {
      match_start_ = best_start;
      return best_len;
    }
  }
  // A word-sized position needs no widening before it indexes.
  std::size_t candidate = cur_match;
  // The candidates after this one and after that: each step loads the link two ahead from
  // the skip links, so the walk waits for one load every two steps, not one every step.
  std::size_t next = prev[candidate];
  std::size_t after = 0;

  if (prev_length_ >= params_.good_length) chain_length >>= 2;
  do {
    after = skip[candidate];
    // The two bytes at the current best length decide most candidates at once.
    if (Pair(best_end + candidate) != scan_end || Pair(window + candidate) != scan_start) continue;
    const unsigned len = MatchLength(scan, window + candidate);
    if (len > best_len) {
      best_start = static_cast<unsigned>(candidate);
      best_len = len;
      if (len >= nice_length) break;
      scan_end = Pair(scan + best_len - 1);
      best_end = window + best_len - 1;
    }
  } while ((candidate = std::exchange(next, after)) > limit && --chain_length != 0);
  match_start_ = best_start;
  return best_len;
}

// Whether a search from `hash_head` may find a match: not where no search is allowed (a
// whole match must fit in the window before the end), nor, when `screen` asks for it,
// where the chain's first two candidates differ from the current string in their first
// three bytes and the walk ends after them. Without branches: on input that rarely
// matches, where a chain ends is what the branch predictor cannot learn, and most chains
// there hold no more than two candidates. Where matches are likely the screen would only
// repeat the walk's first steps: the callers ask for it only with no match pending (lazy)
// or after two literals (greedy). With the table of three-byte strings beside the chains,
// a match may come from the table where the chain holds none: no screen then.
template <typename Hash>
[[gnu::always_inline]] inline bool Deflater::MayFindMatch(unsigned hash_head, bool screen) const {
  if (strstart_ > kWindowSize - kMinLookahead) return false;
  if constexpr (Hash::kNear) return Reachable(hash_head) || Reachable(near_match_);
  const bool may_search = Reachable(hash_head);  // a head is older than the current string
  if (!screen) return may_search;
  constexpr std::uint32_t kFirstThree = 0x00FFFFFF;  // Load32 puts the first byte lowest
  const std::uint8_t* window = io_.window.data();
  const std::uint32_t scan_start = Load32(window + strstart_);
  // Reads of candidates past the chain's end stay in the window and its slack.
  static_assert(sizeof scan_start <= kWindowSlack);
  auto fails = [&](unsigned candidate) {
    return ((Load32(window + candidate) ^ scan_start) & kFirstThree) != 0;
  };
  const unsigned limit = ReachLimit();
  const unsigned second = prev_[hash_head];
  const unsigned third = skip_[hash_head];
  const bool walk_fails =
      fails(hash_head) & ((second <= limit) | (fails(second) & (third <= limit)));
  return may_search & !walk_fails;
}

bool Deflater::RecordMatch(unsigned distance, unsigned length) {
  return coder_.TallyMatch(distance, length, BlockBytes());
}

// Records the byte at window position `pos` as a literal.
[[gnu::always_inline]] inline bool Deflater::RecordLiteral(unsigned pos) {
  return coder_.TallyLiteral(io_.window.data()[pos], BlockBytes());
}

void Deflater::FlushBlockHere(bool end_of_stream) {
  const std::uint8_t* bytes =
      block_start_ >= 0 ? io_.window.data() + static_cast<unsigned>(block_start_) : nullptr;
  coder_.FlushBlock(bytes, static_cast<std::int64_t>(strstart_) - block_start_, end_of_stream);
}

// Ends the current block in the middle of the stream. Returns false when a write failed.
bool Deflater::EndBlock() {
  FlushBlockHere(false);
  block_start_ = strstart_;
  return !io_.Stopped();
}

// Levels 1 to 3: take every match found at once.
template <typename Hash>
Status Deflater::DeflateFast() {
  prev_length_ = kMinMatch - 1;
  // Per symbol: what the context's options and abort state say, read through locals.
  const bool yield = static_cast<bool>(io_.options.yield);
  const std::atomic<int>& abort_state = *io_.abort_state;
  // Literals in a row just before the current string, counted up to where the chain is
  // screened: a string close after a match is likely to match too.
  constexpr unsigned kScreenAfterLiterals = 2;
  unsigned literal_run = kScreenAfterLiterals;
  while (lookahead_ != 0) {
    if (yield) io_.Yield();
    const unsigned hash_head = InsertString<Hash>(strstart_);
    unsigned match_length = 0;
    if (MayFindMatch<Hash>(hash_head, literal_run == kScreenAfterLiterals))
      match_length = std::min(LongestMatch<Hash>(hash_head), lookahead_);
    literal_run = match_length >= kMinMatch ? 0 : std::min(literal_run + 1, kScreenAfterLiterals);

    bool flush;
    if (match_length >= kMinMatch) {
      flush = RecordMatch(strstart_ - match_start_, match_length);
      lookahead_ -= match_length;
      if (match_length <= params_.max_lazy) {
        InsertStrings<Hash>(strstart_ + 1, match_length - 1);
        strstart_ += match_length;
      } else {
        strstart_ += match_length;
        ins_h_ = static_cast<unsigned>(Hash::Start(io_.window.data() + strstart_));
      }
    } else {
      flush = RecordLiteral(strstart_);
      lookahead_--;
      strstart_++;
    }
    if (flush && !EndBlock()) return Status::kStopped;
    if (abort_state.load(std::memory_order_relaxed) == IoContext::kStopState)
      return Status::kStopped;
    Refill();
  }
  return Finish();
}

// Levels 4 to 9: a match is kept back one position in case the next one is longer.
template <typename Hash>
Status Deflater::DeflateLazy() {
  unsigned match_length = kMinMatch - 1;
  bool match_available = false;
  const bool yield = static_cast<bool>(io_.options.yield);
  const std::atomic<int>& abort_state = *io_.abort_state;
  while (lookahead_ != 0) {
    if (yield) io_.Yield();
    const unsigned hash_head = InsertString<Hash>(strstart_);
    prev_length_ = match_length;
    const unsigned prev_match = match_start_;
    match_length = kMinMatch - 1;

    if (prev_length_ < params_.max_lazy &&
        MayFindMatch<Hash>(hash_head, prev_length_ < kMinMatch)) {
      match_length = std::min(LongestMatch<Hash>(hash_head), lookahead_);
      if (match_length == kMinMatch && strstart_ - match_start_ > kTooFar)
        match_length = kMinMatch - 1;
    }

    if (prev_length_ >= kMinMatch && match_length <= prev_length_) {
      const bool flush = RecordMatch(strstart_ - 1 - prev_match, prev_length_);
      lookahead_ -= prev_length_ - 1;
      InsertStrings<Hash>(strstart_ + 1, prev_length_ - 2);
      match_available = false;
      match_length = kMinMatch - 1;
      strstart_ += prev_length_ - 1;
      if (flush && !EndBlock()) return Status::kStopped;
    } else if (match_available) {
      if (RecordLiteral(strstart_ - 1) && !EndBlock()) return Status::kStopped;
      strstart_++;
      lookahead_--;
    } else {
      match_available = true;
      strstart_++;
      lookahead_--;
    }
    if (abort_state.load(std::memory_order_relaxed) == IoContext::kStopState)
      return Status::kStopped;
    Refill();
  }
  if (match_available) RecordLiteral(strstart_ - 1);
  return Finish();
}

void SetExtraFlags(int level, std::uint8_t& extra_flags) {
  if (level == 1) extra_flags = kExtraFlagsFastest;
  if (level == 9) extra_flags = kExtraFlagsBest;
}

void Deflater::Reset(int level, std::uint8_t& extra_flags, std::span<const std::uint8_t> preset) {
  if (level < 1 || level > 9) level = kDefaultLevel;
  const auto preset_size = static_cast<unsigned>(std::min<std::size_t>(preset.size(), kWindowHalf));
  std::fill_n(head_.begin(), HeadSize(), 0);
  if (hash_ == StringHash::kFourBytes) near_.fill(0);
  near_match_ = kNil;
  strstart_ = preset_size;
  block_start_ = preset_size;
  lookahead_ = 0;
  eofile_ = false;
  ins_h_ = 0;
  prev_length_ = 0;
  match_start_ = 0;
  params_ = kLevels[static_cast<std::size_t>(level - 1)];
  SetExtraFlags(level, extra_flags);

  bits_.Reset();
  coder_.Init(level);

  std::uint8_t* window = io_.window.data();
  std::copy(preset.end() - preset_size, preset.end(), window);
  const long n = ReadInput(window + preset_size, kWindowSize - preset_size);
  // The links of the positions the first window holds; an input that ends inside it never
  // reaches the others (small inputs compressed one after another on one Deflater clear
  // little).
  const std::size_t reach = n > 0 && static_cast<std::size_t>(n) < kWindowSize - preset_size
                                ? preset_size + static_cast<std::size_t>(n) + kMinMatch
                                : kWindowSize;
  std::fill_n(prev_.begin(), std::min(reach, kWindowSize), 0);
  std::fill_n(skip_.begin(), std::min(reach, kWindowSize), 0);
  if (n <= 0) {
    eofile_ = true;
    return;
  }
  lookahead_ = static_cast<unsigned>(n);
  Refill();
  // Every string of the preset goes into the chains, as if it had just been compressed.
  WithHash([&](auto hash) {
    using Hash = decltype(hash);
    ins_h_ = static_cast<unsigned>(Hash::Start(window));
    InsertStrings<Hash>(0, preset_size);
  });
}

Status Deflater::Run(bool final) {
  if (io_.Stopped()) return Status::kStopped;
  final_ = final;
  return WithHash([&](auto hash) {
    using Hash = decltype(hash);
    return params_.lazy ? DeflateLazy<Hash>() : DeflateFast<Hash>();
  });
}

Status Deflater::Finish() {
  FlushBlockHere(final_);
  if (!final_) coder_.EndOnByteBoundary();
  return io_.Stopped() ? Status::kStopped : Status::kDone;
}

}  // namespace engine

#include "engine/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/bit_output.h"
#include "engine/io.h"
#include "engine/trees.h"
#include "platform/files.h"
#include "platform/host.h"
#include "shell/progress.h"
#include "shell/settings.h"
#include "treatment/state.h"

namespace engine {
namespace {

constexpr unsigned kWindowHalf = 32768;  // also the largest distance the format allows
constexpr unsigned kHashBits = 15;
constexpr unsigned kHashSize = 1u << kHashBits;
constexpr unsigned kHashMask = kHashSize - 1;
constexpr unsigned kHashShift = 5;                              // three bytes make a full hash
constexpr unsigned kMinLookahead = kMaxMatch + kMinMatch + 1;   // 262
constexpr unsigned kMaxDistance = kWindowHalf - kMinLookahead;  // 32506
constexpr unsigned kTooFar = 4096;  // a 3-byte match further back is not worth a match
constexpr unsigned kNil = 0;        // end of a hash chain
constexpr std::uint8_t kExtraFlagsFastest = 4;
constexpr std::uint8_t kExtraFlagsBest = 2;
constexpr int kDefaultLevel = 6;

static_assert(kWindowSize == 2 * kWindowHalf);

struct LevelParameters {
  unsigned good_length;  // past this previous match length, search a quarter of the chain
  unsigned max_lazy;     // lazy: no search past this; greedy: longest match fully inserted
  unsigned nice_length;  // a match this long ends the search
  unsigned max_chain;
  bool lazy;
};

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

struct DeflateState {
  std::array<std::uint16_t, kHashSize> head{};    // newest position of each hash
  std::array<std::uint16_t, kWindowHalf> prev{};  // older position with the same hash
  unsigned strstart = 0;                          // current position in the window
  std::int64_t block_start = 0;  // negative: the block's start has slid out of the window
  unsigned lookahead = 0;
  bool eofile = false;
  unsigned ins_h = 0;
  unsigned prev_length = 0;
  unsigned match_start = 0;
  LevelParameters params{};
};

DeflateState ds;

std::uint8_t* Window() {
  return io.window.data();
}

bool Aborted() {
  return treatment::state.abort_state == treatment::kAbortError;
}

void UpdateHash(unsigned& h, std::uint8_t byte) {
  h = ((h << kHashShift) ^ byte) & kHashMask;
}

// Puts the string at `pos` at the head of its chain and returns the previous head. The
// last two bytes of a full window start no string of three (only at the end of the input,
// where no search follows).
[[gnu::always_inline]] inline unsigned InsertString(unsigned pos) {
  if (pos + kMinMatch - 1 >= kWindowSize) return kNil;
  // The hash in a local: stores into the chains could alias ds.ins_h, which would then be
  // read back from memory after each of them.
  unsigned h = ds.ins_h;
  UpdateHash(h, Window()[pos + kMinMatch - 1]);
  ds.ins_h = h;
  const unsigned match_head = ds.head[h];
  ds.prev[pos & (kWindowHalf - 1)] = static_cast<std::uint16_t>(match_head);
  ds.head[h] = static_cast<std::uint16_t>(pos);
  // The next position's chain head is fetched early: on input that rarely matches, the
  // wait for it is the largest cost of a byte.
  if (pos + kMinMatch < kWindowSize)
    __builtin_prefetch(&ds.head[((h << kHashShift) ^ Window()[pos + kMinMatch]) & kHashMask]);
  return match_head;
}

// InsertString for `count` strings from `first` on, in one pass over local copies: the
// strings that follow a match.
void InsertStrings(unsigned first, unsigned count) {
  constexpr unsigned kLastStart = kWindowSize - (kMinMatch - 1);  // as InsertString stops
  const unsigned end = std::min(first + count, kLastStart);
  const std::uint8_t* window = Window();
  std::uint16_t* head = ds.head.data();
  std::uint16_t* prev = ds.prev.data();
  unsigned h = ds.ins_h;
  for (unsigned pos = first; pos < end; ++pos) {
    UpdateHash(h, window[pos + kMinMatch - 1]);
    prev[pos & (kWindowHalf - 1)] = head[h];
    head[h] = static_cast<std::uint16_t>(pos);
  }
  ds.ins_h = h;
}

// Reads input into the window, feeding the CRC, the byte count and the progress bar.
// Returns the count, 0 at the end of the input or -1 after a read error (reported, and
// abort_state is then 1: a short read must not pass for the whole file).
long ReadInput(std::uint8_t* into, unsigned count) {
  const long n = files::Read(io.input_fd, into, count);
  if (n < 0) {
    ReadErrorReport();
    return n;
  }
  if (n == 0) return 0;
  UpdateCrc(into, static_cast<std::size_t>(n));
  io.bytes_read += static_cast<std::uint64_t>(n);
  const int percent =
      shell::ProgressPercent(io.bytes_read, io.input_size, shell::kCompressProgressThreshold);
  if (percent >= 0) shell::DrawProgress(percent);
  return n;
}

// Moves the upper half of the window down and the chains with it.
void SlideWindow() {
  std::memcpy(Window(), Window() + kWindowHalf, kWindowHalf);
  ds.match_start -= kWindowHalf;
  ds.strstart -= kWindowHalf;
  ds.block_start -= kWindowHalf;
  auto rebase = [](std::uint16_t& pos) {
    pos = static_cast<std::uint16_t>(pos >= kWindowHalf ? pos - kWindowHalf : kNil);
  };
  std::for_each(ds.head.begin(), ds.head.end(), rebase);
  std::for_each(ds.prev.begin(), ds.prev.end(), rebase);
}

void FillWindow() {
  unsigned more = kWindowSize - ds.lookahead - ds.strstart;
  if (ds.strstart >= kWindowHalf + kMaxDistance) {
    SlideWindow();
    more += kWindowHalf;
  }
  const unsigned end = ds.strstart + ds.lookahead;
  const long n = ReadInput(Window() + end, more);
  if (n <= 0) {
    ds.eofile = true;
    // Matches may look past the last byte: make what they see there the same every time.
    std::memset(Window() + end, 0, kWindowSize - end);
  } else {
    ds.lookahead += static_cast<unsigned>(n);
  }
}

// Tops the lookahead up to a full match plus the next string, keeping old platforms' user
// interface alive between reads.
[[gnu::noinline]] void FillLookahead() {
  while (ds.lookahead < kMinLookahead && !ds.eofile) {
    if (shell::settings.old_windows) host::PumpMessages();
    FillWindow();
  }
}

// Called after every symbol: the test inline, the reading out of line.
[[gnu::always_inline]] inline void Refill() {
  if (ds.lookahead < kMinLookahead && !ds.eofile) FillLookahead();
}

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

// Longest match along the chain starting at `cur_match`; sets match_start when it finds
// one longer than prev_length and returns the best length (not yet clipped to lookahead).
[[gnu::always_inline]] inline unsigned LongestMatch(unsigned cur_match) {
  unsigned chain_length = ds.params.max_chain;
  const unsigned nice_length = ds.params.nice_length;
  const std::uint8_t* window = Window();
  const std::uint16_t* prev = ds.prev.data();
  const std::uint8_t* scan = window + ds.strstart;
  unsigned best_len = ds.prev_length;
  unsigned best_start = ds.match_start;
  const unsigned limit = ds.strstart > kMaxDistance ? ds.strstart - kMaxDistance : kNil;
  const std::uint16_t scan_start = Pair(scan);
  std::uint16_t scan_end = Pair(scan + best_len - 1);

  if (ds.prev_length >= ds.params.good_length) chain_length >>= 2;
  do {
    const std::uint8_t* match = window + cur_match;
    // The two bytes at the current best length decide most candidates at once.
    if (Pair(match + best_len - 1) != scan_end || Pair(match) != scan_start) continue;
    const unsigned len = MatchLength(scan, match);
    if (len > best_len) {
      best_start = cur_match;
      best_len = len;
      if (len >= nice_length) break;
      scan_end = Pair(scan + best_len - 1);
    }
  } while ((cur_match = prev[cur_match & (kWindowHalf - 1)]) > limit && --chain_length != 0);
  ds.match_start = best_start;
  return best_len;
}

// A search only where a whole match fits in the window before the end.
bool MaySearch(unsigned hash_head) {
  return hash_head != kNil && ds.strstart - hash_head <= kMaxDistance &&
         ds.strstart <= kWindowSize - kMinLookahead;
}

std::int64_t BlockBytes() {
  return static_cast<std::int64_t>(ds.strstart) - ds.block_start;
}

bool RecordMatch(unsigned distance, unsigned length) {
  return TallyMatch(distance, length, BlockBytes());
}

// Records the byte at window position `pos` as a literal.
[[gnu::always_inline]] inline bool RecordLiteral(unsigned pos) {
  return TallyLiteral(Window()[pos], BlockBytes());
}

void FlushBlockHere(bool end_of_stream) {
  const std::uint8_t* bytes =
      ds.block_start >= 0 ? Window() + static_cast<unsigned>(ds.block_start) : nullptr;
  FlushBlock(bytes, static_cast<std::int64_t>(ds.strstart) - ds.block_start, end_of_stream);
}

// Ends the current block in the middle of the stream. Returns false when a write failed.
bool EndBlock() {
  FlushBlockHere(false);
  ds.block_start = ds.strstart;
  return !Aborted();
}

// Levels 1 to 3: take every match found at once.
int DeflateFast() {
  ds.prev_length = kMinMatch - 1;
  while (ds.lookahead != 0) {
    if (shell::settings.old_windows) host::PumpMessages();
    const unsigned hash_head = InsertString(ds.strstart);
    unsigned match_length = 0;
    if (MaySearch(hash_head)) match_length = std::min(LongestMatch(hash_head), ds.lookahead);

    bool flush;
    if (match_length >= kMinMatch) {
      flush = RecordMatch(ds.strstart - ds.match_start, match_length);
      ds.lookahead -= match_length;
      if (match_length <= ds.params.max_lazy) {
        InsertStrings(ds.strstart + 1, match_length - 1);
        ds.strstart += match_length;
      } else {
        ds.strstart += match_length;
        ds.ins_h = Window()[ds.strstart];
        UpdateHash(ds.ins_h, Window()[ds.strstart + 1]);
      }
    } else {
      flush = RecordLiteral(ds.strstart);
      ds.lookahead--;
      ds.strstart++;
    }
    if (flush && !EndBlock()) return 1;
    if (Aborted()) return 1;
    Refill();
  }
  FlushBlockHere(true);
  return Aborted() ? 1 : 0;
}

// Levels 4 to 9: a match is kept back one position in case the next one is longer.
int DeflateLazy() {
  unsigned match_length = kMinMatch - 1;
  bool match_available = false;
  while (ds.lookahead != 0) {
    if (shell::settings.old_windows) host::PumpMessages();
    const unsigned hash_head = InsertString(ds.strstart);
    ds.prev_length = match_length;
    const unsigned prev_match = ds.match_start;
    match_length = kMinMatch - 1;

    if (ds.prev_length < ds.params.max_lazy && MaySearch(hash_head)) {
      match_length = std::min(LongestMatch(hash_head), ds.lookahead);
      if (match_length == kMinMatch && ds.strstart - ds.match_start > kTooFar)
        match_length = kMinMatch - 1;
    }

    if (ds.prev_length >= kMinMatch && match_length <= ds.prev_length) {
      const bool flush = RecordMatch(ds.strstart - 1 - prev_match, ds.prev_length);
      ds.lookahead -= ds.prev_length - 1;
      InsertStrings(ds.strstart + 1, ds.prev_length - 2);
      match_available = false;
      match_length = kMinMatch - 1;
      ds.strstart += ds.prev_length - 1;
      if (flush && !EndBlock()) return 1;
    } else if (match_available) {
      if (RecordLiteral(ds.strstart - 1) && !EndBlock()) return 1;
      ds.strstart++;
      ds.lookahead--;
    } else {
      match_available = true;
      ds.strstart++;
      ds.lookahead--;
    }
    if (Aborted()) return 1;
    Refill();
  }
  if (match_available) RecordLiteral(ds.strstart - 1);
  FlushBlockHere(true);
  return Aborted() ? 1 : 0;
}

}  // namespace

void DeflateInit(int level, std::uint8_t& extra_flags) {
  if (level < 1 || level > 9) level = kDefaultLevel;
  ds = DeflateState{};
  ds.params = kLevels[static_cast<std::size_t>(level - 1)];
  if (level == 1) extra_flags = kExtraFlagsFastest;
  if (level == 9) extra_flags = kExtraFlagsBest;

  InitBitOutput();
  InitTrees(level);

  const long n = ReadInput(Window(), kWindowSize);
  if (n <= 0) {
    ds.eofile = true;
    return;
  }
  ds.lookahead = static_cast<unsigned>(n);
  Refill();
  ds.ins_h = 0;
  for (unsigned j = 0; j < kMinMatch - 1; ++j) UpdateHash(ds.ins_h, Window()[j]);
}

int Deflate() {
  if (Aborted()) return 1;
  return ds.params.lazy ? DeflateLazy() : DeflateFast();
}

}  // namespace engine

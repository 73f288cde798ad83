#include "engine/inflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// Decoder results.
constexpr int kInflateOk = 0;
constexpr int kInflateBadData = 1;       // invalid code set, code or stored length
constexpr int kInflateBadBlockType = 2;  // block type 3
constexpr int kInflateOutOfMemory = 3;

// The window as inflate uses it: the history (the newest 32768 bytes, the longest distance
// back) lies in front of the bytes being produced, so that a match's source always sits
// whole before its destination and never wraps around. When the produced bytes reach the
// window's end they are flushed and the newest history slides to the front.
constexpr std::size_t kHistorySize = kWindowFlushSize;
constexpr std::size_t kSlideAt = kWindowSize;
static_assert(kHistorySize * 2 == kSlideAt);
static_assert(kHistorySize == InflateState{}.window_position);

// Fixed and dynamic blocks use the same root sizes, so that the fast loop's masks are
// constants.
constexpr int kLiteralRootBits = 11;
constexpr int kDistanceRootBits = 8;
constexpr int kCodeLengthRootBits = 7;

constexpr int kMaxLiteralCodes = 286;
constexpr int kMaxDistanceCodes = 30;
constexpr int kCodeLengthCodes = 19;
constexpr int kFixedLiteralCodes = 288;
constexpr int kFixedDistanceCodes = 32;  // 30 and 31 complete the code but never occur

constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Pulls one byte into the bit buffer. Bytes are pulled only when a code needs them, so at
// the end of a stream fewer than 8 bits are left and nothing has to be given back.
}  // namespace

bool Inflater::PullByte() {
  const int byte = io_.NextInputByte();
  if (byte < 0) return false;  // the end of a slice the caller accepted: the stream is cut
  state_.bit_buffer |= static_cast<std::uint64_t>(byte) << state_.bit_count;
  state_.bit_count += 8;
  return true;
}

bool Inflater::NeedBits(int n) {
  while (state_.bit_count < n) {
    if (!PullByte()) return false;
  }
  return true;
}

std::uint32_t Inflater::TakeBits(int n) {
  const auto value = static_cast<std::uint32_t>(state_.bit_buffer & ((1u << n) - 1));
  state_.bit_buffer >>= n;
  state_.bit_count -= n;
  return value;
}

// Reads n bits (n <= 16), or -1 when the input is cut.
long Inflater::ReadBits(int n) {
  if (!NeedBits(n)) return -1;
  return TakeBits(n);
}

// Decodes one symbol: its entry, and its value (a literal, or a length or distance with its
// extra bits), after all of its bits are dropped.
bool Inflater::DecodeSymbol(const DecodeTable& table, TableEntry& entry, unsigned& value) {
  const std::uint64_t root_mask = (std::uint64_t{1} << table.root_bits) - 1;
  std::size_t base = 0;
  std::uint64_t mask = root_mask;
  for (;;) {
    // Bits above bit_count are zero: an entry that takes no more than bit_count is the one
    // the whole code leads to.
    entry = table.entries[base + (state_.bit_buffer & mask)];
    while (EntryBits(entry) > static_cast<unsigned>(state_.bit_count)) {
      if (!PullByte()) return false;
      entry = table.entries[base + (state_.bit_buffer & mask)];
    }
    if ((entry & kEntrySubTable) == 0) break;  // sub-tables hold no links
    TakeBits(static_cast<int>(EntryBits(entry)));
    base = EntryValue(entry);
    mask = (std::uint64_t{1} << EntryCodeBits(entry)) - 1;
  }
  value = EntryBasePlusExtra(entry, state_.bit_buffer);
  TakeBits(static_cast<int>(EntryBits(entry)));
  return true;
}

// Once the window is full (a match may have run past its end into the slack): flushes
// the 32768 bytes produced since the last slide, always that many so that the output is
// written in whole pages, and moves them to the front as the history, with what ran past
// the end behind them.
void Inflater::Slide() {
  std::size_t& position = state_.window_position;
  io_.FlushWindowRange(kHistorySize, kHistorySize);
  std::memmove(io_.window.data(), &io_.window[kHistorySize], position - kHistorySize);
  position -= kHistorySize;
}

void Inflater::PutWindowByte(std::uint8_t byte) {
  io_.window[state_.window_position++] = byte;
  ++state_.produced;
  if (state_.window_position == kSlideAt) Slide();
}

// Copies `length` bytes from `distance` back, byte by byte (source and destination may
// overlap), sliding the window when it fills.
int Inflater::CopyMatch(std::size_t length, std::size_t distance) {
  // A reference before this member's first byte would read what an earlier file left.
  if (distance > state_.produced || distance > kHistorySize) return kInflateBadData;
  std::size_t& to = state_.window_position;
  while (length > 0) {
    const std::size_t run = std::min(length, kSlideAt - to);
    for (std::size_t i = 0; i < run; ++i) io_.window[to + i] = io_.window[to - distance + i];
    to += run;
    length -= run;
    state_.produced += run;
    if (to == kSlideAt) Slide();
  }
  return kInflateOk;
}

namespace {

// The fast loop runs while a whole symbol's bits can be taken from one refill without a
// bounds test: eight readable input bytes, and a window not yet due to slide. A symbol
// started before the slide point ends at most a longest match past it, and its copy's
// overrun stays inside the slack.
constexpr std::size_t kFastInputBytes = 8;
constexpr std::size_t kMaxMatchLength = 258;
constexpr std::size_t kCopyOverrun = 32;  // a copy writes fewer bytes than this past its end
static_assert(kSlideAt + kMaxMatchLength + kCopyOverrun <= kWindowSize + kWindowSlack);
constexpr int kFastRefillBits = 56;            // a refill leaves at least this many bits
constexpr int kSymbolBits = 15 + 5 + 15 + 13;  // a longest length and distance with extras
static_assert(kSymbolBits <= kFastRefillBits, "a length and a distance fit in one refill");
// A refill loads all 64 bits of the buffer, so whatever a symbol takes, at least
// 64 - kSymbolBits bits stay loaded: enough to look up the next root entry before the
// next refill.
static_assert(64 - kSymbolBits >= kLiteralRootBits);
// Literals found in the root table that may follow one another without a refill: with the
// first, their bits stay within a symbol's.
constexpr int kChainedLiterals = 2;
static_assert((1 + kChainedLiterals) * kLiteralRootBits <= kSymbolBits);

std::uint64_t LittleEndianWord(const std::uint8_t* p) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, p, sizeof word);
  } else {
    for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
  }
  return word;
}

std::uint64_t LoadWord(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

void StoreWord(std::uint8_t* p, std::uint64_t word) {
  std::memcpy(p, &word, sizeof word);
}

// 16 bytes through one vector register where the processor has them, else two words.
[[gnu::always_inline]] inline void MoveChunk(std::uint8_t* to, const std::uint8_t* from) {
#ifdef __SSE2__
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
  StoreWord(to, LoadWord(from));
  StoreWord(to + 8, LoadWord(from + 8));
#endif
}

// A match inside the window, its source `distance` (1 to 32768) before `to`. Copies go by
// whole words and may write up to 31 bytes past the match's end, into the slack or onto
// bytes not produced yet. Every word read lies at least a word back: it is final.
// Inlined by force: the fast loop's two builds (inflate.h) both need it in their body.
[[gnu::always_inline]] inline void CopyInWindow(std::uint8_t* window, std::size_t to,
                                                std::size_t distance, std::size_t length) {
  constexpr std::size_t kChunk = 16;
  std::uint8_t* out = window + to;
  const std::uint8_t* in = out - distance;
  std::uint8_t* const end = out + length;
  if (distance >= kChunk) {
    // 16-byte moves (a vector register where there is one), the first two before any test:
    // most matches are no longer, and a loop exit after a varying count is mispredicted.
    MoveChunk(out, in);
    MoveChunk(out + kChunk, in + kChunk);
    for (out += 2 * kChunk, in += 2 * kChunk; out < end; out += kChunk, in += kChunk)
      MoveChunk(out, in);
  } else if (distance >= sizeof(std::uint64_t)) {
    // Words, the first four before any test, for the same reason.
    StoreWord(out, LoadWord(in));
    StoreWord(out + 8, LoadWord(in + 8));
    StoreWord(out + 16, LoadWord(in + 16));
    StoreWord(out + 24, LoadWord(in + 24));
    for (out += 32, in += 32; out < end; out += 8, in += 8) StoreWord(out, LoadWord(in));
  } else if (distance == 1) {
    const std::uint64_t repeated = *in * 0x0101010101010101ull;
    StoreWord(out, repeated);
    StoreWord(out + 8, repeated);
    StoreWord(out + 16, repeated);
    StoreWord(out + 24, repeated);
    for (out += 32; out < end; out += 8) StoreWord(out, repeated);
  } else {
    // A short period (2 to 7): eight bytes one by one, then whole words from the same place
    // in the pattern a multiple of the period back, at least a word away.
    for (int i = 0; i < 8; ++i) out[i] = in[i];
    const std::size_t step = (8 + distance - 1) / distance * distance;
    in = out + 8 - step;
    out += 8;
    while (out < end) {
      StoreWord(out, LoadWord(in));
      out += 8;
      in += 8;
    }
  }
}

}  // namespace

// Back to the slow path's state: the whole bytes of the bit buffer returned to the input
// buffer (the fast loop loaded them all from there), so that fewer than 8 bits are left and
// the bytes after the stream are read where they stand.
void Inflater::GiveBackBytes() {
  const auto bytes = static_cast<std::size_t>(state_.bit_count >> 3);
  io_.input_position -= bytes;
  state_.bit_count &= 7;
  state_.bit_buffer &= (std::uint64_t{1} << state_.bit_count) - 1;
}

// The decoder's registers in locals for the fast loop; Store puts them back before any
// call that looks at the shared state.
class Inflater::FastRegisters {
 public:
  std::uint64_t bits;
  // The bit count is the low byte (at most 63); above it lies whatever Drop's whole-entry
  // subtraction borrowed, never read.
  std::uint32_t count;
  std::size_t position;
  std::size_t input_count;
  std::size_t out;
  std::size_t first_out;  // `out` when loaded: the bytes produced since are out - first_out
  std::size_t lowest;     // the window's first byte of this stream (0 once 32768 are made)
  const std::uint8_t* input;
  std::uint8_t* window;

  explicit FastRegisters(Inflater& inflater)
      : bits(inflater.state_.bit_buffer),
        count(static_cast<std::uint32_t>(inflater.state_.bit_count)),
        position(inflater.io_.input_position),
        input_count(inflater.io_.input_count),
        out(inflater.state_.window_position),
        first_out(out),
        lowest(out -
               static_cast<std::size_t>(std::min<std::uint64_t>(inflater.state_.produced, out))),
        input(inflater.io_.input.data()),
        window(inflater.io_.window.data()) {}

  void Store(Inflater& inflater) const {
    inflater.state_.bit_buffer = bits;
    inflater.state_.bit_count = static_cast<int>(count & 0xFF);
    inflater.io_.input_position = position;
    inflater.state_.produced += out - first_out;
    inflater.state_.window_position = out;
  }

  bool InputFits() const { return input_count - position >= kFastInputBytes; }
  bool Fits() const { return InputFits() && out < kSlideAt; }

  // Fills the whole buffer with one unaligned load (eight bytes are there), so that at
  // least 56 bits count. Bits above `count` are loaded too; GiveBackBytes clears them.
  void Refill() {
    bits |= LittleEndianWord(&input[position]) << (count & 63);  // the shift masks it anyway
    position += (~count >> 3) & 7;                               // (63 - count) / 8 whole bytes fit
    count |= kFastRefillBits;
  }

  // Drops the bits an entry takes.
  void Drop(TableEntry entry) {
    bits >>= EntryBits(entry);
    // The whole entry, one step shorter than taking its bit count first: the count's byte
    // holds at least the entry's bits, so nothing is borrowed from it.
    count -= entry;
  }

  // Follows a sub-table link (its root bits already dropped) to the symbol's entry.
  TableEntry SubEntry(const TableEntry* table, TableEntry link) const {
    const std::uint64_t index_mask = (std::uint64_t{1} << EntryCodeBits(link)) - 1;
    return table[EntryValue(link) + (bits & index_mask)];
  }

  void PutLiteral(TableEntry entry) {
    window[out++] = static_cast<std::uint8_t>(EntryValue(entry));
  }
};

// Decodes symbols while a whole literal/length and distance can be taken from the bit
// buffer and written without a bounds test. Each turn looks up the next symbol before it
// copies the current match, so that the look-up overlaps the copy. Returns kInflateOk at
// the end of the block (with `ended` set) or when the slow path has to take over, or an
// error. The tables are read through plain pointers held in registers: a byte written to
// the window could alias anything reached through memory.
[[gnu::always_inline]] inline int Inflater::DecodeFastBody(const DecodeTable& literal_table,
                                                           const DecodeTable& distance_table,
                                                           bool& ended) {
  constexpr std::uint64_t kLiteralMask = (std::uint64_t{1} << kLiteralRootBits) - 1;
  constexpr std::uint64_t kDistanceMask = (std::uint64_t{1} << kDistanceRootBits) - 1;
  const TableEntry* const literals = literal_table.entries.data();
  const TableEntry* const distances = distance_table.entries.data();
  FastRegisters r(*this);
  if (!r.Fits()) return kInflateOk;
  r.Refill();
  TableEntry entry = literals[r.bits & kLiteralMask];
  // At the top of each turn the bit buffer holds at least a whole symbol's bits and
  // `entry` is the root entry of the next symbol.
  for (;;) {
    std::uint64_t saved = r.bits;
    r.Drop(entry);
    if (entry & kEntryLiteral) {
      r.PutLiteral(entry);
      entry = literals[r.bits & kLiteralMask];
      for (int i = 0; i < kChainedLiterals && (entry & kEntryLiteral); ++i) {
        r.Drop(entry);
        r.PutLiteral(entry);
        entry = literals[r.bits & kLiteralMask];
      }
    } else {
      if (entry & kEntrySubTable) {
        entry = r.SubEntry(literals, entry);
        saved = r.bits;
        r.Drop(entry);
      }
      if (entry & kEntryLiteral) {
        r.PutLiteral(entry);
        entry = literals[r.bits & kLiteralMask];
      } else if (entry & kEntryExceptional) {
        if (entry & kEntryEndOfBlock) {
          ended = true;
          break;
        }
        r.Store(*this);
        return kInflateBadData;
      } else {
        const std::size_t length = EntryBasePlusExtra(entry, saved);
        TableEntry far = distances[r.bits & kDistanceMask];
        saved = r.bits;
        r.Drop(far);
        if (far & kEntrySubTable) {
          far = r.SubEntry(distances, far);
          saved = r.bits;
          r.Drop(far);
        }
        const std::size_t distance = EntryBasePlusExtra(far, saved);
        // A reference before this stream's first byte would read what an earlier file left.
        if ((far & kEntryInvalid) || distance > r.out - r.lowest) {
          r.Store(*this);
          return kInflateBadData;
        }
        entry = literals[r.bits & kLiteralMask];
        CopyInWindow(r.window, r.out, distance, length);
        r.out += length;
      }
    }
    if (r.out >= kSlideAt) {
      r.Store(*this);
      Slide();
      r = FastRegisters(*this);
      if (io_.Stopped()) break;
    }
    if (!r.InputFits()) break;
    r.Refill();
  }
  r.Store(*this);
  return kInflateOk;
}

int Inflater::DecodePortable(const DecodeTable& literals, const DecodeTable& distances,
                             bool& ended) {
  return DecodeFastBody(literals, distances, ended);
}

#ifdef BRIVANA_INFLATE_BMI2
// The same loop for the processors with BMI2: its shifts by a register count (the bit
// buffer's, dropped once or twice a symbol) take one instruction and no fixed register.
[[gnu::target("bmi2")]] int Inflater::DecodeBmi2(const DecodeTable& literals,
                                                 const DecodeTable& distances, bool& ended) {
  return DecodeFastBody(literals, distances, ended);
}
#endif

int Inflater::DecodeFast(const DecodeTable& literals, const DecodeTable& distances, bool& ended) {
#ifdef BRIVANA_INFLATE_BMI2
  // Asked on every call rather than kept: the engine keeps no state outside its objects.
  if (__builtin_cpu_supports("bmi2")) return DecodeBmi2(literals, distances, ended);
#endif
  return DecodePortable(literals, distances, ended);
}

int Inflater::DecodeCodes(const DecodeTable& literals, const DecodeTable& distances) {
  for (;;) {
    // An input that ended early has been reported: stop writing at once.
    if (io_.Stopped()) return kInflateOk;
    if (FastRegisters(*this).Fits()) {
      bool ended = false;
      const int fast = DecodeFast(literals, distances, ended);
      GiveBackBytes();
      if (fast != kInflateOk || ended) return fast;
      continue;
    }
    TableEntry entry;
    unsigned length;  // or a literal
    if (!DecodeSymbol(literals, entry, length)) return kInflateBadData;
    if (entry & kEntryLiteral) {
      PutWindowByte(static_cast<std::uint8_t>(length));
      continue;
    }
    if (entry & kEntryEndOfBlock) return kInflateOk;
    if (entry & kEntryInvalid) return kInflateBadData;
    unsigned distance;
    if (!DecodeSymbol(distances, entry, distance)) return kInflateBadData;
    if (entry & kEntryInvalid) return kInflateBadData;
    const int copied = CopyMatch(length, distance);
    if (copied != kInflateOk) return copied;
  }
}

int Inflater::StoredBlock() {
  TakeBits(state_.bit_count % 8);  // to the byte boundary
  const long length = ReadBits(16);
  const long complement = ReadBits(16);
  if (length < 0 || complement < 0) return kInflateBadData;
  if (static_cast<std::uint16_t>(~length) != static_cast<std::uint16_t>(complement))
    return kInflateBadData;
  // The bit buffer is empty here: the copy takes bytes straight from the input buffer.
  for (long left = length; left > 0;) {
    if (io_.Stopped()) return kInflateOk;
    if (io_.input_position == io_.input_count) {
      const int byte = io_.NextInputByte();
      if (byte < 0) return kInflateBadData;
      PutWindowByte(static_cast<std::uint8_t>(byte));
      --left;
      continue;
    }
    std::size_t& to = state_.window_position;
    const std::size_t run = std::min(
        {static_cast<std::size_t>(left), io_.input_count - io_.input_position, kSlideAt - to});
    std::memcpy(&io_.window[to], &io_.input[io_.input_position], run);
    io_.input_position += run;
    to += run;
    state_.produced += run;
    left -= static_cast<long>(run);
    if (to == kSlideAt) Slide();
  }
  return kInflateOk;
}

int Inflater::FixedBlock() {
  // Built once per decoder: the fixed code never changes.
  if (!fixed_built_) {
    std::array<std::uint8_t, kFixedLiteralCodes> literal_lengths{};
    std::fill(literal_lengths.begin(), literal_lengths.begin() + 144, 8);
    std::fill(literal_lengths.begin() + 144, literal_lengths.begin() + 256, 9);
    std::fill(literal_lengths.begin() + 256, literal_lengths.begin() + 280, 7);
    std::fill(literal_lengths.begin() + 280, literal_lengths.end(), 8);
    std::array<std::uint8_t, kFixedDistanceCodes> distance_lengths{};
    distance_lengths.fill(5);
    BuildDecodeTable(literal_lengths.data(), kFixedLiteralCodes, kLiteralRootBits,
                     TableKind::kLiteralLength, fixed_literals_);
    BuildDecodeTable(distance_lengths.data(), kFixedDistanceCodes, kDistanceRootBits,
                     TableKind::kDistance, fixed_distances_);
    fixed_built_ = true;
  }
  return DecodeCodes(fixed_literals_, fixed_distances_);
}

// Reads the literal/length and distance code lengths of a dynamic block into `lengths`.
int Inflater::ReadCodeLengths(std::uint8_t* lengths, int count) {
  const long hclen = ReadBits(4);
  if (hclen < 0) return kInflateBadData;
  std::array<std::uint8_t, kCodeLengthCodes> code_length_lengths{};
  for (long i = 0; i < hclen + 4; ++i) {
    const long bits = ReadBits(3);
    if (bits < 0) return kInflateBadData;
    code_length_lengths[kCodeLengthOrder[static_cast<std::size_t>(i)]] =
        static_cast<std::uint8_t>(bits);
  }
  DecodeTable code_lengths;
  if (!BuildDecodeTable(code_length_lengths.data(), kCodeLengthCodes, kCodeLengthRootBits,
                        TableKind::kCodeLength, code_lengths))
    return kInflateBadData;
  for (int i = 0; i < count;) {
    if (io_.Stopped()) return kInflateBadData;
    TableEntry entry;
    unsigned symbol;
    if (!DecodeSymbol(code_lengths, entry, symbol) || !(entry & kEntryLiteral))
      return kInflateBadData;
    if (symbol < 16) {
      lengths[i++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint8_t repeated = 0;
    long times = 0;
    if (symbol == 16) {
      if (i == 0) return kInflateBadData;
      repeated = lengths[i - 1];
      times = ReadBits(2);
      if (times >= 0) times += 3;
    } else if (symbol == 17) {
      times = ReadBits(3);
      if (times >= 0) times += 3;
    } else {
      times = ReadBits(7);
      if (times >= 0) times += 11;
    }
    if (times < 0 || i + times > count) return kInflateBadData;
    for (long k = 0; k < times; ++k) lengths[i++] = repeated;
  }
  return kInflateOk;
}

int Inflater::DynamicBlock() {
  const long hlit = ReadBits(5);
  const long hdist = ReadBits(5);
  if (hlit < 0 || hdist < 0) return kInflateBadData;
  const int literal_count = static_cast<int>(hlit) + 257;
  const int distance_count = static_cast<int>(hdist) + 1;
  if (literal_count > kMaxLiteralCodes || distance_count > kMaxDistanceCodes)
    return kInflateBadData;
  std::array<std::uint8_t, kMaxLiteralCodes + kMaxDistanceCodes> lengths{};
  const int read = ReadCodeLengths(lengths.data(), literal_count + distance_count);
  if (read != kInflateOk) return read;
  if (lengths[256] == 0) return kInflateBadData;  // no end-of-block code: it could never end
  if (!BuildDecodeTable(lengths.data(), literal_count, kLiteralRootBits, TableKind::kLiteralLength,
                        literals_) ||
      !BuildDecodeTable(lengths.data() + literal_count, distance_count, kDistanceRootBits,
                        TableKind::kDistance, distances_))
    return kInflateBadData;
  return DecodeCodes(literals_, distances_);
}

int Inflater::DecodeBlocks() {
  for (;;) {
    const long last = ReadBits(1);
    const long type = ReadBits(2);
    if (last < 0 || type < 0) return kInflateBadData;
    int result = kInflateOk;
    switch (type) {
      case 0:
        result = StoredBlock();
        break;
      case 1:
        result = FixedBlock();
        break;
      case 2:
        result = DynamicBlock();
        break;
      default:
        return kInflateBadBlockType;
    }
    if (result != kInflateOk) return result;
    // The oldest platforms have no other chance to serve their windows during a restore.
    io_.Yield();
    if (last == 1 || io_.Stopped()) return kInflateOk;
  }
}

Status Inflater::Run() {
  Reset();
  int result = kInflateOk;
  try {
    result = DecodeBlocks();
  } catch (const std::bad_alloc&) {
    result = kInflateOutOfMemory;
  }
  // A stopped stream was handed no more bytes (its input failed or ended, its output
  // failed, or it was interrupted): whatever the decoder made of that is no damage.
  if (io_.Stopped()) return io_.ResultOf(Status::kStopped);
  switch (result) {
    case kInflateOk:
      break;
    case kInflateBadBlockType:
      return Status::kBadBlockType;
    case kInflateOutOfMemory:
      return Status::kNoMemory;
    default:
      return Status::kBadData;
  }
  io_.FlushWindowRange(kHistorySize, state_.window_position - kHistorySize);
  state_.window_position = kHistorySize;
  return Status::kDone;
}

}  // namespace engine

#include "engine/inflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "engine/inflate_tables.h"
#include "engine/io.h"
#include "platform/host.h"
#include "shell/settings.h"
#include "treatment/state.h"

namespace engine {

InflateState inflate_state;

namespace {

using treatment::state;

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

constexpr const char* kErrorCaption = "Brivana error";
constexpr const char* kOutOfMemoryText = "Brivana alert message :\nAttention ! out of memory";
constexpr const char* kDecryptionCaption = "Decryption error";
constexpr const char* kDecryptionText =
    " Brivana alert message :\n\nEncrypted file\nand the key you give me  \ndoes not "
    "correspond \n\nSorry , I can 't restore this file\n\n ";
constexpr const char* kCorruptCaption = "ERROR when decompress";
constexpr const char* kCorruptText =
    "Brivana alert message :\n compressed data not valid I \nImpossible to decompress \n\n"
    "ERRORS in the file : \n";
constexpr const char* kCrcText =
    "Brivana alert message : \ncompressed data not valid III \nCRC Errors\nImpossible to "
    "decompress \n";
constexpr const char* kLengthText =
    "Brivana alert message : \ncompressed data not valid IV  \nImpossible to decompress \n";

constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Pulls one byte into the bit buffer. Bytes are pulled only when a code needs them, so at
// the end of a stream fewer than 8 bits are left and nothing has to be given back.
bool PullByte() {
  const int byte = NextInputByte();
  if (byte < 0) return false;  // the end of a slice the caller accepted: the stream is cut
  inflate_state.bit_buffer |= static_cast<std::uint64_t>(byte) << inflate_state.bit_count;
  inflate_state.bit_count += 8;
  return true;
}

bool NeedBits(int n) {
  while (inflate_state.bit_count < n) {
    if (!PullByte()) return false;
  }
  return true;
}

std::uint32_t TakeBits(int n) {
  const auto value = static_cast<std::uint32_t>(inflate_state.bit_buffer & ((1u << n) - 1));
  inflate_state.bit_buffer >>= n;
  inflate_state.bit_count -= n;
  return value;
}

// Reads n bits (n <= 16), or -1 when the input is cut.
long ReadBits(int n) {
  if (!NeedBits(n)) return -1;
  return TakeBits(n);
}

// Decodes one symbol: its entry, and its value (a literal, or a length or distance with its
// extra bits), after all of its bits are dropped.
bool DecodeSymbol(const DecodeTable& table, TableEntry& entry, unsigned& value) {
  const std::uint64_t root_mask = (std::uint64_t{1} << table.root_bits) - 1;
  std::size_t base = 0;
  std::uint64_t mask = root_mask;
  for (;;) {
    // Bits above bit_count are zero: an entry that takes no more than bit_count is the one
    // the whole code leads to.
    entry = table.entries[base + (inflate_state.bit_buffer & mask)];
    while (EntryBits(entry) > static_cast<unsigned>(inflate_state.bit_count)) {
      if (!PullByte()) return false;
      entry = table.entries[base + (inflate_state.bit_buffer & mask)];
    }
    if ((entry & kEntrySubTable) == 0) break;  // sub-tables hold no links
    TakeBits(static_cast<int>(EntryBits(entry)));
    base = EntryValue(entry);
    mask = (std::uint64_t{1} << EntryCodeBits(entry)) - 1;
  }
  value = EntryBasePlusExtra(entry, inflate_state.bit_buffer);
  TakeBits(static_cast<int>(EntryBits(entry)));
  return true;
}

// Once the window is full (a match may have run past its end into the slack): flushes
// the 32768 bytes produced since the last slide, always that many so that the output is
// written in whole pages, and moves them to the front as the history, with what ran past
// the end behind them.
void Slide() {
  std::size_t& position = inflate_state.window_position;
  FlushWindowRange(kHistorySize, kHistorySize);
  std::memmove(io.window.data(), &io.window[kHistorySize], position - kHistorySize);
  position -= kHistorySize;
}

void PutWindowByte(std::uint8_t byte) {
  io.window[inflate_state.window_position++] = byte;
  ++inflate_state.produced;
  if (inflate_state.window_position == kSlideAt) Slide();
}

// Copies `length` bytes from `distance` back, byte by byte (source and destination may
// overlap), sliding the window when it fills.
int CopyMatch(std::size_t length, std::size_t distance) {
  // A reference before this member's first byte would read what an earlier file left.
  if (distance > inflate_state.produced || distance > kHistorySize) return kInflateBadData;
  std::size_t& to = inflate_state.window_position;
  while (length > 0) {
    const std::size_t run = std::min(length, kSlideAt - to);
    for (std::size_t i = 0; i < run; ++i) io.window[to + i] = io.window[to - distance + i];
    to += run;
    length -= run;
    inflate_state.produced += run;
    if (to == kSlideAt) Slide();
  }
  return kInflateOk;
}

// The fast loop runs while a whole symbol's bits can be taken from one refill without a
// bounds test: eight readable input bytes, and a window not yet due to slide. A symbol
// started before the slide point ends at most a longest match past it, and its copy's
// overrun stays inside the slack.
constexpr std::size_t kFastInputBytes = 8;
constexpr std::size_t kMaxMatchLength = 258;
constexpr std::size_t kCopyOverrun = 16;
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

// Back to the slow path's state: the whole bytes of the bit buffer returned to the input
// buffer (the fast loop loaded them all from there), so that fewer than 8 bits are left and
// the bytes after the stream are read where they stand.
void GiveBackBytes() {
  const auto bytes = static_cast<std::size_t>(inflate_state.bit_count >> 3);
  io.input_position -= bytes;
  inflate_state.bit_count &= 7;
  inflate_state.bit_buffer &= (std::uint64_t{1} << inflate_state.bit_count) - 1;
}

// The decoder's registers in locals for the fast loop; Store puts them back before any
// call that looks at the shared state.
struct FastRegisters {
  std::uint64_t bits;
  int count;
  std::size_t position;
  std::size_t input_count;
  std::size_t out;
  std::size_t first_out;  // `out` when loaded: the bytes produced since are out - first_out
  std::size_t lowest;     // the window's first byte of this stream (0 once 32768 are made)

  FastRegisters()
      : bits(inflate_state.bit_buffer),
        count(inflate_state.bit_count),
        position(io.input_position),
        input_count(io.input_count),
        out(inflate_state.window_position),
        first_out(out),
        lowest(out -
               static_cast<std::size_t>(std::min<std::uint64_t>(inflate_state.produced, out))) {}

  void Store() const {
    inflate_state.bit_buffer = bits;
    inflate_state.bit_count = count;
    io.input_position = position;
    inflate_state.produced += out - first_out;
    inflate_state.window_position = out;
  }

  bool InputFits() const { return input_count - position >= kFastInputBytes; }
  bool Fits() const { return InputFits() && out < kSlideAt; }

  // Fills the whole buffer with one unaligned load (eight bytes are there), so that at
  // least 56 bits count. Bits above `count` are loaded too; GiveBackBytes clears them.
  void Refill() {
    bits |= LittleEndianWord(&io.input[position]) << count;
    position += static_cast<std::size_t>(63 - count) >> 3;
    count |= kFastRefillBits;
  }

  // Drops the bits an entry takes.
  void Drop(TableEntry entry) {
    bits >>= EntryBits(entry);
    count -= static_cast<int>(EntryBits(entry));
  }

  // Follows a sub-table link (its root bits already dropped) to the symbol's entry.
  TableEntry SubEntry(const TableEntry* table, TableEntry link) const {
    const std::uint64_t index_mask = (std::uint64_t{1} << EntryCodeBits(link)) - 1;
    return table[EntryValue(link) + (bits & index_mask)];
  }

  void PutLiteral(TableEntry entry) {
    io.window[out++] = static_cast<std::uint8_t>(EntryValue(entry));
  }
};

std::uint64_t LoadWord(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

void StoreWord(std::uint8_t* p, std::uint64_t word) {
  std::memcpy(p, &word, sizeof word);
}

// A match inside the window, its source `distance` (1 to 32768) before `to`. Copies go by
// whole words and may write up to 15 bytes past the match's end, into the slack or onto
// bytes not produced yet. Every word read lies at least a word back: it is final.
void CopyInWindow(std::size_t to, std::size_t distance, std::size_t length) {
  std::uint8_t* out = io.window.data() + to;
  const std::uint8_t* in = out - distance;
  std::uint8_t* const end = out + length;
  if (distance >= 2 * sizeof(std::uint64_t)) {
    do {
      StoreWord(out, LoadWord(in));
      StoreWord(out + 8, LoadWord(in + 8));
      out += 16;
      in += 16;
    } while (out < end);
  } else if (distance >= sizeof(std::uint64_t)) {
    do {
      StoreWord(out, LoadWord(in));
      out += 8;
      in += 8;
    } while (out < end);
  } else if (distance == 1) {
    const std::uint64_t repeated = *in * 0x0101010101010101ull;
    do {
      StoreWord(out, repeated);
      out += 8;
    } while (out < end);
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

// Decodes symbols while a whole literal/length and distance can be taken from the bit
// buffer and written without a bounds test. Each turn looks up the next symbol before it
// copies the current match, so that the look-up overlaps the copy. Returns kInflateOk at
// the end of the block (with `ended` set) or when the slow path has to take over, or an
// error. The tables are read through plain pointers held in registers: a byte written to
// the window could alias anything reached through memory.
int DecodeFast(const DecodeTable& literal_table, const DecodeTable& distance_table, bool& ended) {
  constexpr std::uint64_t kLiteralMask = (std::uint64_t{1} << kLiteralRootBits) - 1;
  constexpr std::uint64_t kDistanceMask = (std::uint64_t{1} << kDistanceRootBits) - 1;
  const TableEntry* const literals = literal_table.entries.data();
  const TableEntry* const distances = distance_table.entries.data();
  FastRegisters r;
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
        r.Store();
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
          r.Store();
          return kInflateBadData;
        }
        entry = literals[r.bits & kLiteralMask];
        CopyInWindow(r.out, distance, length);
        r.out += length;
      }
    }
    if (r.out >= kSlideAt) {
      r.Store();
      Slide();
      r = FastRegisters();
      if (state.abort_state == treatment::kAbortError) break;
    }
    if (!r.InputFits()) break;
    r.Refill();
  }
  r.Store();
  return kInflateOk;
}

int DecodeCodes(const DecodeTable& literals, const DecodeTable& distances) {
  for (;;) {
    // An input that ended early has been reported: stop writing at once.
    if (state.abort_state == treatment::kAbortError) return kInflateOk;
    if (FastRegisters().Fits()) {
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

int StoredBlock() {
  TakeBits(inflate_state.bit_count % 8);  // to the byte boundary
  const long length = ReadBits(16);
  const long complement = ReadBits(16);
  if (length < 0 || complement < 0) return kInflateBadData;
  if (static_cast<std::uint16_t>(~length) != static_cast<std::uint16_t>(complement))
    return kInflateBadData;
  // The bit buffer is empty here: the copy takes bytes straight from the input buffer.
  for (long left = length; left > 0;) {
    if (state.abort_state == treatment::kAbortError) return kInflateOk;
    if (io.input_position == io.input_count) {
      const int byte = NextInputByte();
      if (byte < 0) return kInflateBadData;
      PutWindowByte(static_cast<std::uint8_t>(byte));
      --left;
      continue;
    }
    std::size_t& to = inflate_state.window_position;
    const std::size_t run = std::min(
        {static_cast<std::size_t>(left), io.input_count - io.input_position, kSlideAt - to});
    std::memcpy(&io.window[to], &io.input[io.input_position], run);
    io.input_position += run;
    to += run;
    inflate_state.produced += run;
    left -= static_cast<long>(run);
    if (to == kSlideAt) Slide();
  }
  return kInflateOk;
}

int FixedBlock() {
  // Built once: the fixed code never changes.
  static DecodeTable literals;
  static DecodeTable distances;
  static bool built = false;
  if (!built) {
    std::array<std::uint8_t, kFixedLiteralCodes> literal_lengths{};
    std::fill(literal_lengths.begin(), literal_lengths.begin() + 144, 8);
    std::fill(literal_lengths.begin() + 144, literal_lengths.begin() + 256, 9);
    std::fill(literal_lengths.begin() + 256, literal_lengths.begin() + 280, 7);
    std::fill(literal_lengths.begin() + 280, literal_lengths.end(), 8);
    std::array<std::uint8_t, kFixedDistanceCodes> distance_lengths{};
    distance_lengths.fill(5);
    DecodeTable new_literals;
    DecodeTable new_distances;
    BuildDecodeTable(literal_lengths.data(), kFixedLiteralCodes, kLiteralRootBits,
                     TableKind::kLiteralLength, new_literals);
    BuildDecodeTable(distance_lengths.data(), kFixedDistanceCodes, kDistanceRootBits,
                     TableKind::kDistance, new_distances);
    literals = std::move(new_literals);
    distances = std::move(new_distances);
    built = true;
  }
  return DecodeCodes(literals, distances);
}

// Reads the literal/length and distance code lengths of a dynamic block into `lengths`.
int ReadCodeLengths(std::uint8_t* lengths, int count) {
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
    if (state.abort_state == treatment::kAbortError) return kInflateBadData;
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

int DynamicBlock() {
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
  // Kept from block to block so that their memory is reused.
  static DecodeTable literals;
  static DecodeTable distances;
  if (!BuildDecodeTable(lengths.data(), literal_count, kLiteralRootBits, TableKind::kLiteralLength,
                        literals) ||
      !BuildDecodeTable(lengths.data() + literal_count, distance_count, kDistanceRootBits,
                        TableKind::kDistance, distances))
    return kInflateBadData;
  return DecodeCodes(literals, distances);
}

int DecodeBlocks() {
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
    if (shell::settings.old_windows) host::PumpMessages();
    if (last == 1 || state.abort_state == treatment::kAbortError) return kInflateOk;
  }
}

void ShowWarning(const char* caption, const std::string& text) {
  host::ShowBox(host::Owner::kMainWindow, caption, text, host::kBoxOk | host::kBoxIconWarning);
}

// Reads a 32-bit little-endian trailer field.
std::uint32_t ReadTrailerWord() {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int byte = NextInputByte();
    value |= static_cast<std::uint32_t>(byte & 0xFF) << (8 * i);
  }
  return value;
}

}  // namespace

void ResetInflate() {
  inflate_state = InflateState{};
}

int Inflate() {
  ResetInflate();
  int result = kInflateOk;
  try {
    result = DecodeBlocks();
  } catch (const std::bad_alloc&) {
    result = kInflateOutOfMemory;
  }
  if (result != kInflateOk) return result;
  FlushWindowRange(kHistorySize, inflate_state.window_position - kHistorySize);
  inflate_state.window_position = kHistorySize;
  return kInflateOk;
}

int RestoreDeflateMember(int input_fd, int output_fd) {
  io.input_fd = input_fd;
  io.output_fd = output_fd;
  UpdateCrc(nullptr, 0);
  const int result = Inflate();
  if (result == kInflateOutOfMemory) {
    ShowWarning(kErrorCaption, kOutOfMemoryText);
    return 1;
  }
  if (result != kInflateOk) {
    // One report per file: a full disk or an early end has already been told.
    if (io.disk_full || state.abandon_handled) return 1;
    if (state.encrypted_input) {
      ShowWarning(kDecryptionCaption, kDecryptionText);
    } else {
      ShowWarning(kCorruptCaption, kCorruptText + state.input_name.str());
    }
    return 1;
  }
  const std::uint32_t stored_crc = ReadTrailerWord();
  const std::uint32_t stored_size = ReadTrailerWord();
  if (state.abort_state == treatment::kAbortError) return 1;
  if (stored_crc != UpdateCrc(io.window.data(), 0)) {
    if (state.encrypted_input) {
      ShowWarning(kDecryptionCaption, kDecryptionText);
    } else {
      host::ShowBox(host::Owner::kMainWindow, kErrorCaption, kCrcText, host::kBoxOk);
    }
    return 1;
  }
  // The trailer holds the length modulo 2^32.
  if (stored_size != static_cast<std::uint32_t>(io.bytes_written)) {
    host::ShowBox(host::Owner::kMainWindow, kErrorCaption, kLengthText, host::kBoxOk);
    return 1;
  }
  return 0;
}

}  // namespace engine

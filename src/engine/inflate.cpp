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

// Decodes one symbol: the entry it leads to, after its code bits are dropped.
bool DecodeEntry(const DecodeTable& table, TableEntry& out) {
  const std::uint32_t root_mask = (1u << table.root_bits) - 1;
  TableEntry entry = table.entries[inflate_state.bit_buffer & root_mask];
  while (entry.bits > inflate_state.bit_count) {
    if (!PullByte()) return false;
    entry = table.entries[inflate_state.bit_buffer & root_mask];
  }
  if (entry.op > kOpLiteral && entry.op != kOpInvalid) {
    TakeBits(entry.bits);
    const std::uint32_t sub_mask = (1u << (entry.op - kOpLiteral)) - 1;
    const std::size_t base = entry.value;
    TableEntry sub = table.entries[base + (inflate_state.bit_buffer & sub_mask)];
    while (sub.bits > inflate_state.bit_count) {
      if (!PullByte()) return false;
      sub = table.entries[base + (inflate_state.bit_buffer & sub_mask)];
    }
    entry = sub;
  }
  TakeBits(entry.bits);
  out = entry;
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
constexpr int kFastRefillBits = 56;  // a refill leaves at least this many bits
constexpr int kSymbolBits = 15 + 5 + 15 + 13;  // a longest length and distance with extras
static_assert(kSymbolBits <= kFastRefillBits, "a length and a distance fit in one refill");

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

// A decode table as the fast loop reads it, kept in a register: a byte written to the
// window could alias anything reached through memory.
template <int kRootBits>
struct FastTable {
  static constexpr std::uint64_t kRootMask = (std::uint64_t{1} << kRootBits) - 1;
  const TableEntry* entries;

  explicit FastTable(const DecodeTable& table) : entries(table.entries.data()) {}
};

// A table entry as one word, so that it takes one register: the operation in bits 0-7, the
// code bits in 8-15, the value in 16-31.
class PackedEntry {
 public:
  explicit PackedEntry(const TableEntry& entry) {
    static_assert(sizeof(TableEntry) == sizeof word_);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word_, &entry, sizeof word_);
    } else {
      word_ = entry.op | (entry.bits << 8) | (std::uint32_t{entry.value} << 16);
    }
  }
  unsigned op() const { return word_ & 0xFF; }
  unsigned bits() const { return (word_ >> 8) & 0xFF; }
  unsigned value() const { return word_ >> 16; }

 private:
  std::uint32_t word_;
};
using FastLiterals = FastTable<kLiteralRootBits>;
using FastDistances = FastTable<kDistanceRootBits>;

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
        lowest(out - static_cast<std::size_t>(
                         std::min<std::uint64_t>(inflate_state.produced, out))) {}

  void Store() const {
    inflate_state.bit_buffer = bits;
    inflate_state.bit_count = count;
    io.input_position = position;
    inflate_state.produced += out - first_out;
    inflate_state.window_position = out;
  }

  bool InputFits() const { return input_count - position >= kFastInputBytes; }
  bool Fits() const { return InputFits() && out < kSlideAt; }

  // Tops the bits up to at least 56 with one unaligned load (eight bytes are there). Bits
  // above `count` may then be set; GiveBackBytes clears them.
  void Refill() {
    bits |= LittleEndianWord(&io.input[position]) << count;
    position += static_cast<std::size_t>(63 - count) >> 3;
    count |= kFastRefillBits;
  }

  std::size_t Take(int n) {
    const auto value = static_cast<std::size_t>(bits & ((std::uint64_t{1} << n) - 1));
    bits >>= n;
    count -= n;
    return value;
  }

  // The root table's entry for the next bits (a symbol, or the way to a sub-table).
  template <typename Table>
  PackedEntry RootEntry(const Table& table) const {
    return PackedEntry(table.entries[bits & Table::kRootMask]);
  }

  // The entry of the next symbol, its code bits dropped (all its bits are in `bits`).
  template <typename Table>
  PackedEntry Entry(const Table& table) {
    return Resolve(table, RootEntry(table));
  }

  // The same from the root entry already looked up.
  template <typename Table>
  PackedEntry Resolve(const Table& table, PackedEntry entry) {
    if (entry.op() > kOpLiteral && entry.op() != kOpInvalid) {
      Take(static_cast<int>(entry.bits()));
      const std::uint64_t sub_mask = (std::uint64_t{1} << (entry.op() - kOpLiteral)) - 1;
      entry = PackedEntry(table.entries[entry.value() + (bits & sub_mask)]);
    }
    Take(static_cast<int>(entry.bits()));
    return entry;
  }

  void PutLiteral(unsigned value) { io.window[out++] = static_cast<std::uint8_t>(value); }
};

std::uint64_t LoadWord(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

void StoreWord(std::uint8_t* p, std::uint64_t word) { std::memcpy(p, &word, sizeof word); }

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
// buffer and written without a bounds test. Each turn refills and looks up the next symbol
// before it copies the current match, so that the look-up overlaps the copy. Returns
// kInflateOk at the end of the block (with `ended` set) or when the slow path has to take
// over, or an error.
int DecodeFast(const DecodeTable& literal_table, const DecodeTable& distance_table,
               bool& ended) {
  const FastLiterals literals(literal_table);
  const FastDistances distances(distance_table);
  FastRegisters r;
  if (!r.Fits()) return kInflateOk;
  r.Refill();
  PackedEntry entry = r.RootEntry(literals);
  // At the top of each turn `entry` is the root entry of the next symbol and the bit buffer
  // holds at least a whole symbol's bits.
  for (;;) {
    std::size_t length = 0;
    std::size_t distance = 0;
    if (entry.op() == kOpLiteral) {
      r.Take(static_cast<int>(entry.bits()));
      r.PutLiteral(entry.value());
    } else {
      entry = r.Resolve(literals, entry);
      if (entry.op() == kOpLiteral) {
        r.PutLiteral(entry.value());
      } else if (entry.op() == kOpEndOfBlock) {
        ended = true;
        break;
      } else if (entry.op() == kOpInvalid) {
        r.Store();
        return kInflateBadData;
      } else {
        length = entry.value() + r.Take(static_cast<int>(entry.op()));
        const PackedEntry far = r.Entry(distances);
        if (far.op() == kOpInvalid || far.op() > kOpLiteral) {
          r.Store();
          return kInflateBadData;
        }
        distance = far.value() + r.Take(static_cast<int>(far.op()));
        // A reference before this stream's first byte would read what an earlier file left.
        if (distance > r.out - r.lowest) {
          r.Store();
          return kInflateBadData;
        }
      }
    }
    const bool more_input = r.count >= kSymbolBits || r.InputFits();
    if (r.count < kSymbolBits && more_input) r.Refill();
    entry = r.RootEntry(literals);
    if (length != 0) {
      CopyInWindow(r.out, distance, length);
      r.out += length;
    }
    if (r.out >= kSlideAt) {
      r.Store();
      Slide();
      r = FastRegisters();
      if (state.abort_state == treatment::kAbortError) break;
    }
    if (!more_input) break;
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
    if (!DecodeEntry(literals, entry)) return kInflateBadData;
    if (entry.op == kOpLiteral) {
      PutWindowByte(static_cast<std::uint8_t>(entry.value));
      continue;
    }
    if (entry.op == kOpEndOfBlock) return kInflateOk;
    if (entry.op == kOpInvalid) return kInflateBadData;
    const long extra = ReadBits(entry.op);
    if (extra < 0) return kInflateBadData;
    const std::size_t length = entry.value + static_cast<std::size_t>(extra);

    TableEntry far;
    if (!DecodeEntry(distances, far)) return kInflateBadData;
    if (far.op == kOpInvalid || far.op > kOpLiteral) return kInflateBadData;
    const long far_extra = ReadBits(far.op);
    if (far_extra < 0) return kInflateBadData;
    const int copied = CopyMatch(length, far.value + static_cast<std::size_t>(far_extra));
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
    if (!DecodeEntry(code_lengths, entry) || entry.op != kOpLiteral) return kInflateBadData;
    const unsigned symbol = entry.value;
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

// The inflate decoder (RFC 1951).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/inflate_tables.h"
#include "engine/io.h"

#if defined(__x86_64__) || defined(__i386__)
#define BRIVANA_INFLATE_BMI2 1  // the fast loop has a second build for processors with BMI2
#endif

namespace engine {

struct InflateState {
  std::uint64_t bit_buffer = 0;  // LSB first; bits above bit_count are zero
  int bit_count = 0;
  // Where the next byte goes in the window: the history (the bytes before it, at most
  // 32768 of them this stream's own) from 0, the bytes not yet flushed from 32768.
  std::size_t window_position = 32768;
  std::uint64_t produced = 0;  // bytes this stream has produced so far
};

// One deflate stream's decoder: its bit buffer and tables. Reads from the input buffer of
// its IoContext and decodes into the context's window (flushed about every 32768 bytes,
// CRC-32 updated).
class Inflater {
 public:
  explicit Inflater(IoContext& io) : io_(io) {}
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  void Reset() { state_ = InflateState{}; }

  // Decodes one stream: kDone, kBadData, kBadBlockType or kNoMemory. A stream stopped
  // meanwhile ends at once in what stopped it (IoContext::ResultOf): kReadFailed,
  // kTruncated or kWriteFailed, reported as they happened, or kStopped from outside.
  Status Run();

 private:
  class FastRegisters;

  bool PullByte();
  bool NeedBits(int n);
  std::uint32_t TakeBits(int n);
  long ReadBits(int n);
  bool DecodeSymbol(const DecodeTable& table, TableEntry& entry, unsigned& value);
  void Slide();
  void PutWindowByte(std::uint8_t byte);
  int CopyMatch(std::size_t length, std::size_t distance);
  void GiveBackBytes();
  int DecodeFast(const DecodeTable& literals, const DecodeTable& distances, bool& ended);
  int DecodeFastBody(const DecodeTable& literal_table, const DecodeTable& distance_table,
                     bool& ended);
  int DecodePortable(const DecodeTable& literals, const DecodeTable& distances, bool& ended);
#ifdef BRIVANA_INFLATE_BMI2
  int DecodeBmi2(const DecodeTable& literals, const DecodeTable& distances, bool& ended);
#endif
  int DecodeCodes(const DecodeTable& literals, const DecodeTable& distances);
  int StoredBlock();
  int FixedBlock();
  int ReadCodeLengths(std::uint8_t* lengths, int count);
  int DynamicBlock();
  int DecodeBlocks();

  IoContext& io_;
  InflateState state_;
  // The fixed code's tables, built on first use; a dynamic block's, kept from block to
  // block so that their memory is reused.
  bool fixed_built_ = false;
  DecodeTable fixed_literals_;
  DecodeTable fixed_distances_;
  DecodeTable literals_;
  DecodeTable distances_;
};

}  // namespace engine

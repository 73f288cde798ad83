// The engine's buffered input and output: one input buffer, one output buffer and the
// sliding window, so that counting, CRC-32, progress, the cipher, the end-of-input policy
// and the reaction to a full disk happen in one place. The bytes come from a Source and go
// to a Sink that the caller supplies; problems go to the caller's Events as they happen.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/cipher.h"
#include "engine/status.h"

namespace engine {

inline constexpr std::size_t kInputBufferSize = 32768;
inline constexpr std::size_t kOutputBufferSize = 16384;
inline constexpr std::size_t kWindowSize = 65536;       // compression uses all of it
inline constexpr std::size_t kWindowFlushSize = 32768;  // decoders flush every 32768 bytes
// Room behind the window for inflate's match copies, which may write a few bytes past a
// match's end (see inflate.cpp).
inline constexpr std::size_t kWindowSlack = 320;
inline constexpr std::uint64_t kDefaultReadAllowance = 20000000;

// Where the input comes from: Read returns the count (at most `max`), 0 at the end, or a
// negative value when reading failed.
class Source {
 public:
  virtual ~Source() = default;
  virtual long Read(std::uint8_t* to, std::size_t max) = 0;
};

// Where the output goes: Write returns the count taken (0: no room left), or a negative
// value when writing failed. Close ends the output early (a failed write abandons it).
class Sink {
 public:
  virtual ~Sink() = default;
  virtual long Write(const std::uint8_t* from, std::size_t count) = 0;
  virtual void Close() {}
};

// A file opened by the caller, which also closes it.
class FileSource : public Source {
 public:
  int fd = -1;
  long Read(std::uint8_t* to, std::size_t max) override;
};

class FileSink : public Sink {
 public:
  int fd = -1;
  long Write(const std::uint8_t* from, std::size_t count) override;
  void Close() override;
};

class IoContext;
class WriteBehindSink;

// The caller's side of a stream: what it is told as it happens, and what it is asked.
class Events {
 public:
  virtual ~Events() = default;
  // A problem at the moment it arises (the stream's result follows later). An early end
  // of the input is told again by every read that meets it.
  virtual void Report(IoContext& io, Status status) = 0;
  // The key of an enciphered input; nothing when the user cancelled.
  virtual std::optional<std::string> AskKey() = 0;
  // The name stored in the first member's header.
  virtual void StoredName(const std::string& name) = 0;
};

enum class ProgressKind { kReading, kCompressing };

// The caller's settings for a stream, by value.
struct Options {
  std::string key;        // the user key of the cipher
  bool encipher = false;  // the output is enciphered
  // Called between symbols on platforms whose windows need serving during long work.
  std::function<void()> yield;
  // Bytes read so far of `total`.
  std::function<void(std::uint64_t done, std::uint64_t total, ProgressKind kind)> progress;
  // Compression workers. Above one, an input larger than kParallelThreshold is compressed
  // in blocks at once (parallel_deflate.h): other bytes than the single stream of one
  // worker, but the same for any count above one.
  unsigned threads = 1;
};

class IoContext {
 public:
  IoContext() = default;
  IoContext(const IoContext&) = delete;
  IoContext& operator=(const IoContext&) = delete;

  std::array<std::uint8_t, kInputBufferSize> input{};
  std::size_t input_count = 0;     // bytes valid in `input`
  std::size_t input_position = 0;  // next byte to hand out
  std::array<std::uint8_t, kOutputBufferSize> output{};
  std::size_t output_count = 0;
  std::array<std::uint8_t, kWindowSize + kWindowSlack> window{};

  Source* source = nullptr;
  Sink* sink = nullptr;
  Events* events = nullptr;
  Options options;
  // The caller's abort state: 1 stops the stream (the engine raises it on a failure; an
  // interrupt may raise it from outside, from a signal handler or another thread). Other
  // values do not stop anything. It carries nothing but itself, so relaxed loads and stores
  // are enough: a stop raised anywhere is seen at the stream's next check.
  std::atomic<int>* abort_state = &own_abort_state;

  std::uint64_t bytes_read = 0;
  std::uint64_t bytes_written = 0;
  std::uint64_t input_size = 0;  // for the progress percentage
  std::uint64_t read_allowance = kDefaultReadAllowance;
  bool allowance_reset = true;         // ordinary treatments; the ZIP reader turns it off
  bool end_of_input_accepted = false;  // the ZIP reader turns it on
  bool decipher_input = false;         // every fill is deciphered
  bool disk_full = false;
  // The failure of the input or the output that stopped the stream: kReadFailed, kTruncated
  // or kWriteFailed, the first one told (kDone while none was). Whatever a decoder made of
  // the bytes it was then not given is no fault of the data: the stream's result is this
  // failure (ResultOf).
  Status failure = Status::kDone;
  std::uint32_t crc_register = 0xFFFFFFFFu;  // running CRC-32, kept inverted
  Cipher cipher;
  // The sink while a restore runs through a pipeline (restore_pipeline.h): it keeps the CRC
  // of what it writes, in place of crc_register.
  WriteBehindSink* write_behind = nullptr;

  // Buffers, counters, switches, the failure and the cipher back to their start; the
  // source, sink, events, options and abort state stay.
  void Reset();

  // A new input from its start: output count, input position, input count, bytes read and
  // bytes written back to 0, and no failure.
  void ResetCounters();

  static constexpr int kStopState = 1;  // the abort state that stops a stream
  bool Stopped() const { return abort_state->load(std::memory_order_relaxed) == kStopState; }
  void Stop() { abort_state->store(kStopState, std::memory_order_relaxed); }
  // Nothing wrong any more: a new stream begins on the same context.
  void ClearStop() {
    abort_state->store(0, std::memory_order_relaxed);
    failure = Status::kDone;
  }

  // What a stream whose decoder or encoder ended in `status` ends in: the failure of its
  // input or output when there was one.
  Status ResultOf(Status status) const { return failure != Status::kDone ? failure : status; }

  // Refills the input buffer. Returns the first byte, or -1 at the end of the input when
  // the caller (or the switch) accepts it. Otherwise an early end is reported (kTruncated),
  // stops the stream and returns 1. A read error always fails the stream: the input is
  // never taken as ending early.
  int FillInput(bool accept_end);

  // A failed read of the input: reported once (kReadFailed), and the stream stops.
  void ReadFailed();

  // The input or the output failed (kReadFailed, kTruncated, kWriteFailed): reported, kept
  // as the stream's failure unless an earlier one is, and the stream stops.
  void Fail(Status status);

  // The next input byte, or what FillInput gives.
  int NextInputByte(bool accept_end = false) {
    if (input_position < input_count) return input[input_position++];
    return FillInput(accept_end);
  }

  void FlushOutput();
  void PutByte(std::uint8_t byte) {
    output[output_count++] = byte;
    if (output_count == kOutputBufferSize) FlushOutput();
  }
  // Bytes through the output buffer, in whole slices of it; a failed write stops the copy
  // at the next slice.
  void PutBytes(const std::uint8_t* bytes, std::size_t count);
  void PutShort(std::uint16_t value) {
    PutByte(static_cast<std::uint8_t>(value & 0xFF));
    PutByte(static_cast<std::uint8_t>(value >> 8));
  }

  // Writes the first `count` bytes of the window (CRC-32 updated over them).
  void FlushWindow(std::size_t count) { FlushWindowRange(0, count); }
  // The same for the `count` bytes from `start`.
  void FlushWindowRange(std::size_t start, std::size_t count);

  // Writes to the sink; a failure is reported (kWriteFailed) and stops the stream.
  void WriteBuffer(const std::uint8_t* bytes, std::size_t count);
  // Restored bytes to the sink and counted, without the CRC-32: for the decoders whose
  // format checks its own (the libraries').
  void WriteOutput(const std::uint8_t* bytes, std::size_t count);

  // Waits until a write-behind sink has written all it took. A write that failed there is
  // reported now, as it would have been at once (kWriteFailed), and the stream stops: false
  // then, and from then on.
  bool SettleOutput();

  // CRC-32 register: bytes == nullptr resets it and returns 0; count 0 returns the CRC.
  // Behind a write-behind sink, the register is the sink's (over the window bytes flushed),
  // and a reset or a read settles the output first.
  std::uint32_t UpdateCrc(const std::uint8_t* bytes, std::size_t count);

  // Tells the caller about a problem, if anyone listens. The bytes restored before it are
  // settled first; a write among them that failed is all that is told, as the stream
  // would have stopped there.
  void Report(Status status);
  void Yield() {
    if (options.yield) options.yield();
  }
  void ShowProgress(ProgressKind kind) {
    if (options.progress) options.progress(bytes_read, input_size, kind);
  }

 private:
  void Tell(Status status) {
    if (events != nullptr) events->Report(*this, status);
  }
  void WriteFailed();

  std::atomic<int> own_abort_state{0};
};

}  // namespace engine

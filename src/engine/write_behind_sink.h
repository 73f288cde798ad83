// Writing behind on a thread of its own: Write copies into one of a few fixed buffers and
// returns, and a writer thread writes them to the caller's Sink in order, keeping the CRC-32
// of what it writes, so that the decoder waits neither for the output nor for the CRC. The
// first write that fails ends the writing: nothing after it reaches the sink, and the next
// Write or Drain says so.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/io.h"

namespace engine {

class WriteBehindSink : public Sink {
 public:
  // Takes its buffers (std::bad_alloc when it cannot).
  explicit WriteBehindSink(Sink& inner);
  ~WriteBehindSink() override;  // drops what is not written yet and joins the writer
  WriteBehindSink(const WriteBehindSink&) = delete;
  WriteBehindSink& operator=(const WriteBehindSink&) = delete;

  // Starts the writer thread (std::system_error when no thread can be had). Write, Drain and
  // Close may be called only once it has started.
  void Start();

  // Takes every byte (waiting for a free buffer), or returns -1 once a write has failed.
  long Write(const std::uint8_t* from, std::size_t count) override;
  // Drops what is not written yet, then closes the caller's sink.
  void Close() override;

  // Waits until every byte taken is written: false when a write failed.
  bool Drain();
  // The CRC-32 of the bytes written since the last ResetCrc; both only once drained.
  std::uint32_t Crc();
  void ResetCrc();
  // From now on the bytes taken need no CRC (their format checks its own): the writer
  // spends nothing on it.
  void SkipCrc();

 private:
  static constexpr std::size_t kBuffers = 4;
  // Large: each buffer handed over wakes the writer, and a woken writer may take the
  // decoder's processor for a while; 512 KiB restored bin.tar 5 % faster than 128 KiB.
  static constexpr std::size_t kBufferSize = 512 * 1024;

  struct Buffer {
    // Left uninitialised: a small input touches little of it.
    std::unique_ptr<std::uint8_t[]> bytes =
        std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
    std::size_t count = 0;
    bool crc = true;  // set by the caller's thread before the buffer is handed over
  };

  void WriteAll();
  bool WriteOut(const Buffer& buffer);
  void HandOver();
  void DropUnwritten();

  Sink& inner_;
  std::array<Buffer, kBuffers> buffers_;
  Buffer* filling_ = nullptr;  // owned by the caller's thread until handed over
  bool keep_crc_ = true;       // the caller's thread's
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_:
  std::size_t fill_index_ = 0;   // the next buffer to fill
  std::size_t queued_ = 0;       // buffers handed over and not yet written
  std::size_t write_index_ = 0;  // the next buffer to write
  bool writing_ = false;         // the writer holds a buffer outside the lock
  bool failed_ = false;          // a write failed, or the output was closed
  bool stopping_ = false;
  std::uint32_t crc_ = 0;  // the writer's, kept outside the lock; read once drained
  std::thread writer_;
};

}  // namespace engine

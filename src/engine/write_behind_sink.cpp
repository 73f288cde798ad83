/*
 * Copies the caller's bytes into a ring of kBuffers buffers and hands each full one to a writer
 * thread, which writes them to the inner Sink in ring order and adds them to a running CRC-32.
 * fill_index_, write_index_ and queued_, guarded by mutex_, track the ring, and changed_ wakes
 * whichever side waits. Start must run before Write, Drain or Close. After a failed write, Write
 * returns -1 and Drain returns false.
 */
#include "engine/write_behind_sink.h"

#include <algorithm>

#include "engine/crc32.h"

namespace engine {

WriteBehindSink::WriteBehindSink(Sink& inner) : inner_(inner) {}

void WriteBehindSink::Start() {
  writer_ = std::thread([this] { WriteAll(); });
}

WriteBehindSink::~WriteBehindSink() {
  // Start never ran, so there is no writer to stop.
  if (!writer_.joinable()) return;
  // Empties the queue so that the writer stops after the buffer it may hold, instead of writing
  // everything out first.
  DropUnwritten();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void WriteBehindSink::WriteAll() {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    // After a failure, only stopping_ can end this wait.
    changed_.wait(lock, [this] { return stopping_ || (queued_ > 0 && !failed_); });
    if (stopping_) return;
    // It is read outside the lock because writing_ makes DropUnwritten wait before it moves
    // fill_index_.
    const Buffer& buffer = buffers_[write_index_];
    writing_ = true;
    lock.unlock();
    const bool written = WriteOut(buffer);
    lock.lock();
    writing_ = false;
    // With kBuffers 4, index 3 wraps to 0.
    write_index_ = (write_index_ + 1) % kBuffers;
    if (queued_ > 0) --queued_;  // DropUnwritten may have emptied the queue meanwhile
    if (!written) {
      failed_ = true;
      queued_ = 0;  // nothing after a failed write reaches the sink
    }
    lock.unlock();
    changed_.notify_all();
  }
}

// The CRC first, while the bytes are fresh in the cache.
bool WriteBehindSink::WriteOut(const Buffer& buffer) {
  // Only the writer thread updates crc_, so it is read only once drained.
  if (buffer.crc) crc_ = Crc32(crc_, buffer.bytes.get(), buffer.count);
  const std::uint8_t* bytes = buffer.bytes.get();
  std::size_t count = buffer.count;
  while (count > 0) {
    const long n = inner_.Write(bytes, count);
    // A Write that returns 0 would loop forever, so it counts as a failure.
    if (n <= 0) return false;  // failed, or no progress: the output is full
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

void WriteBehindSink::HandOver() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // With filling_ cleared, the next Write waits for a free buffer. After a failure, the buffer
    // is not queued and fill_index_ stays.
    filling_ = nullptr;
    if (failed_) return;  // nothing after a failed write reaches the sink
    ++queued_;
    fill_index_ = (fill_index_ + 1) % kBuffers;
  }
  changed_.notify_all();
}

long WriteBehindSink::Write(const std::uint8_t* from, std::size_t count) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failed_) return -1;
  }
  std::size_t done = 0;
  while (done < count) {
    if (filling_ == nullptr) {
      std::unique_lock<std::mutex> lock(mutex_);
      // With all four buffers queued, this blocks until the writer finishes one.
      changed_.wait(lock, [this] { return failed_ || queued_ < kBuffers; });
      if (failed_) return -1;
      filling_ = &buffers_[fill_index_];
      filling_->count = 0;
      filling_->crc = keep_crc_;
    }
    // A buffer holding 500,000 bytes takes at most 524,288 - 500,000 = 24,288 more.
    const std::size_t n = std::min(count - done, kBufferSize - filling_->count);
    std::copy_n(from + done, n, &filling_->bytes[filling_->count]);
    filling_->count += n;
    done += n;
    if (filling_->count == kBufferSize) HandOver();
  }
  // A later write failure shows only at the next Write or Drain.
  return static_cast<long>(count);
}

bool WriteBehindSink::Drain() {
  // The partly filled buffer is queued as well, so Drain covers it.
  if (filling_ != nullptr && filling_->count > 0) HandOver();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queued_ == 0 && !writing_; });
  return !failed_;
}

std::uint32_t WriteBehindSink::Crc() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return crc_;
}

void WriteBehindSink::ResetCrc() {
  const std::lock_guard<std::mutex> lock(mutex_);
  crc_ = 0;
}

void WriteBehindSink::SkipCrc() {
  keep_crc_ = false;
  // The buffer being filled is not handed over yet, so its flag can still change.
  if (filling_ != nullptr) filling_->crc = false;
}

void WriteBehindSink::DropUnwritten() {
  std::unique_lock<std::mutex> lock(mutex_);
  queued_ = 0;
  filling_ = nullptr;
  changed_.wait(lock, [this] { return !writing_; });
  // Realigns both indexes so that the ring starts empty again.
  fill_index_ = write_index_;
}

void WriteBehindSink::Close() {
  DropUnwritten();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    failed_ = true;  // a closed output takes nothing more
  }
  inner_.Close();
}

}  // namespace engine

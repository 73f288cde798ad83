/*
 * Runs a ring of kBuffers buffers between one reader thread and the caller's thread. ReadAll fills
 * the buffers in ring order and counts each one in ready_; TakeNextBuffer lets go of the buffer in
 * hand and waits for the next filled one; Read copies bytes out of it. Each side keeps its own
 * index, so take_index_ always names the oldest filled buffer. The mutex guards only ready_ and
 * stopping_, and a buffer's bytes pass between the threads through the lock taken whenever ready_
 * changes.
 */
#include "engine/read_ahead_source.h"

#include <algorithm>

namespace engine {

ReadAheadSource::ReadAheadSource(Source& inner) : inner_(inner) {}

void ReadAheadSource::Start() {
  reader_ = std::thread([this] { ReadAll(); });
}

ReadAheadSource::~ReadAheadSource() {
  if (!reader_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void ReadAheadSource::ReadAll() {
  for (std::size_t fill_index = 0;; fill_index = (fill_index + 1) % kBuffers) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The reader waits while every buffer is filled and not yet let go, so it runs at most 4 ×
      // 131072 bytes ahead of the caller.
      changed_.wait(lock, [this] { return stopping_ || ready_ < kBuffers; });
      if (stopping_) return;
    }
    // This buffer is free: the caller let go of it before `ready_` went down.
    Buffer& buffer = buffers_[fill_index];
    buffer.count = 0;
    buffer.ending = kMoreFollows;
    while (buffer.count < kBufferSize) {
      const long n = inner_.Read(&buffer.bytes[buffer.count], kBufferSize - buffer.count);
      if (n <= 0) {
        buffer.ending = n;
        break;
      }
      buffer.count += static_cast<std::size_t>(n);
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ++ready_;
    }
    changed_.notify_all();
    if (buffer.ending != kMoreFollows) return;  // nothing is read past an end or a failure
  }
}

void ReadAheadSource::TakeNextBuffer() {
  std::unique_lock<std::mutex> lock(mutex_);
  // On the first call no buffer is held yet, so there is nothing to let go of.
  if (taken_ != nullptr) {
    --ready_;
    take_index_ = (take_index_ + 1) % kBuffers;
    changed_.notify_all();
  }
  changed_.wait(lock, [this] { return ready_ > 0; });
  taken_ = &buffers_[take_index_];
  taken_position_ = 0;
}

long ReadAheadSource::Read(std::uint8_t* to, std::size_t max) {
  if (max == 0) return 0;
  for (;;) {
    if (taken_ != nullptr && taken_position_ < taken_->count) {
      const std::size_t n = std::min(max, taken_->count - taken_position_);
      std::copy_n(&taken_->bytes[taken_position_], n, to);
      taken_position_ += n;
      return static_cast<long>(n);
    }
    // Once a buffer's bytes are used up, its ending is returned on this and every later call, and
    // no further buffer is taken.
    if (taken_ != nullptr && taken_->ending != kMoreFollows) return taken_->ending;
    TakeNextBuffer();
  }
}

}  // namespace engine

// Reading ahead on a thread of its own: the caller's Source is read into a few fixed buffers
// while the decoder works on earlier ones, so that waiting for the input overlaps decoding.
// The end of the input, or a read that failed, is handed out where it happened in the
// stream: first every byte read before it, then 0 or the negative count, from then on.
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

class ReadAheadSource : public Source {
 public:
  // Takes its buffers (std::bad_alloc when it cannot); nothing is read before Start.
  explicit ReadAheadSource(Source& inner);
  ~ReadAheadSource() override;  // stops the reader after its current buffer and joins it
  ReadAheadSource(const ReadAheadSource&) = delete;
  ReadAheadSource& operator=(const ReadAheadSource&) = delete;

  // Starts the reader thread, which reads from then on (std::system_error when no thread
  // can be had: nothing was read). Read may be called only once it has started.
  void Start();

  long Read(std::uint8_t* to, std::size_t max) override;

 private:
  static constexpr std::size_t kBuffers = 4;
  static constexpr std::size_t kBufferSize = 131072;
  static constexpr long kMoreFollows = 1;

  struct Buffer {
    // Left uninitialised: a small input touches little of it.
    std::unique_ptr<std::uint8_t[]> bytes =
        std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
    std::size_t count = 0;
    long ending = kMoreFollows;  // or what the read after the last byte returned (0 or < 0)
  };

  void ReadAll();
  // Lets go of the buffer handed out (if any) and waits for the next one.
  void TakeNextBuffer();

  Source& inner_;
  std::array<Buffer, kBuffers> buffers_;
  Buffer* taken_ = nullptr;  // the buffer being handed out, owned by the caller's thread
  std::size_t taken_position_ = 0;
  std::size_t take_index_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_:
  std::size_t ready_ = 0;  // buffers filled and not yet let go
  bool stopping_ = false;
  std::thread reader_;
};

}  // namespace engine

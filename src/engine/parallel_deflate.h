// Compression on several threads into one deflate stream. An input larger than
// kParallelThreshold is cut into blocks of kParallelBlockSize; a worker compresses each
// block with the 32 KiB before it as its preset and ends it on a byte boundary (the last
// block closes the stream); the blocks' outputs go out in order through the context, and
// their CRC-32s are combined into the whole input's. From level 6 on, the blocks' chains
// hold strings of four bytes, which parse faster and find matches at least as long. The
// bytes depend on the input, the level and the block size, never on the number of
// workers. One worker, or a smaller input: the single stream of Deflater.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/deflate.h"
#include "engine/io.h"

namespace engine {

inline constexpr std::size_t kParallelBlockSize = 256 * 1024;
inline constexpr std::size_t kParallelThreshold = 1024 * 1024;
// Blocks compressed or waiting to be written, per worker: what bounds the memory.
inline constexpr std::size_t kBlocksInFlightPerWorker = 2;
inline constexpr unsigned kMostWorkers = 64;  // a larger setting is taken as this

// How the blocks chain their strings at `level`: in strings of four bytes from level 6 on,
// the levels whose chains are long (128 steps and more), where the shorter chains save
// more than the table of three-byte strings costs; below it, the classic chains are the
// faster.
constexpr StringHash BlockStringHash(int level) {
  return level >= 6 ? StringHash::kFourBytes : StringHash::kClassic;
}

class ParallelDeflater {
 public:
  // The number of workers is the context's options.threads.
  explicit ParallelDeflater(IoContext& io);
  ParallelDeflater(const ParallelDeflater&) = delete;
  ParallelDeflater& operator=(const ParallelDeflater&) = delete;
  ~ParallelDeflater();

  // As Deflater::Reset. With more than one worker, first reads up to the threshold ahead,
  // to see whether the input passes it.
  void Reset(int level, std::uint8_t& extra_flags);

  // As Deflater::Run. Leaves the context's CRC-32 and byte count as the single stream
  // does. An interrupt is seen between blocks; the workers finish the blocks they hold.
  // kNoMemory (the stream stopped, nothing reported) when a worker ran out of memory for a
  // block; memory that runs out on the caller's thread throws std::bad_alloc, as the single
  // stream's does. Every worker is joined before it returns or throws.
  Status Run();

  // One block: its preset (the input before it) and its bytes; then what a worker made.
  struct Job {
    std::vector<std::uint8_t> input;  // the preset, then the block
    std::size_t preset_size = 0;
    bool final = false;
    std::string output;
    std::uint32_t crc = 0;  // of the block's bytes
    // Guarded by the mutex:
    bool done = false;
    bool out_of_memory = false;  // done, but the worker's memory ran out: no output

    std::size_t BlockSize() const { return input.size() - preset_size; }
  };

 private:
  struct BlockCompressor;

  unsigned WorkerCount() const;
  bool ReadNextBlock(const Job* previous);
  void QueueNextJob();
  void StartWorkers();
  void StopWorkers();
  void WorkerLoop(BlockCompressor& compressor);
  Status WaitForOldestJob();
  Status WriteInOrder();

  IoContext& io_;
  int level_ = 6;
  std::unique_ptr<Deflater> single_;  // the single stream, when it is one
  std::unique_ptr<Source> ahead_;     // what was read ahead, then the rest of the input
  Source* callers_source_ = nullptr;  // given back once the single stream is done
  Job next_;                          // the block after the last one queued, read ahead
  bool input_ended_ = false;

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::deque<Job*> queue_;  // jobs no worker has taken yet
  bool closing_ = false;
  std::deque<std::unique_ptr<Job>> in_flight_;  // oldest first
  // One per worker, made before the workers start; the caller's thread uses the first when
  // there is no worker.
  std::vector<std::unique_ptr<BlockCompressor>> compressors_;
  std::vector<std::thread> workers_;
};

}  // namespace engine

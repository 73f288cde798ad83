// Members compressed in memory, several at once: small ones whole, large ones block by
// block. Each job goes to the first free worker and its caller waits for the jobs in the
// order it needs them. A job's bytes depend only on its input and the level, never on which
// worker took it or when.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/memory_deflate.h"

namespace zip {

struct DeflateJob {
  std::vector<std::uint8_t> input;  // the preset, then the bytes to compress
  std::size_t preset_size = 0;
  // A block of a large member, cut as the block-parallel compressor cuts its input: it is
  // compressed as that compressor's blocks are (final only when it is the last).
  bool block = false;
  bool final = true;
  engine::MemoryDeflater::Result result;
  bool done = false;  // guarded by the pool's mutex
};

class DeflatePool {
 public:
  // With no worker, every job is compressed by Submit itself.
  DeflatePool(unsigned workers, int level);
  ~DeflatePool();
  DeflatePool(const DeflatePool&) = delete;
  DeflatePool& operator=(const DeflatePool&) = delete;

  // The job must stay where it is until Wait has returned for it, or until the pool is gone
  // (which waits for the jobs its workers hold).
  void Submit(DeflateJob& job);
  void Wait(DeflateJob& job);

 private:
  void WorkerLoop();

  int level_;
  // A compressor of each kind, made when first needed (each thread has its own).
  struct Compressors {
    std::unique_ptr<engine::MemoryDeflater> whole;
    std::unique_ptr<engine::MemoryDeflater> block;
    void Compress(DeflateJob& job, int level);
  };
  Compressors own_;  // those of a pool without workers
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::deque<DeflateJob*> queue_;
  bool closing_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace zip

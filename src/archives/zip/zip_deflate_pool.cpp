/*
 * Runs deflate jobs on a pool of worker threads, or on the calling thread when no worker could be
 * started. Submit queues a job; a worker compresses it and sets its done flag under the mutex.
 * Wait blocks until that flag is set, so a job must stay alive until Wait returns. Each worker
 * keeps its own compressors, one for whole members and one for blocks.
 */
#include "archives/zip/zip_deflate_pool.h"

#include <memory>
#include <system_error>
#include <utility>

#include "engine/parallel_deflate.h"

namespace zip {

DeflatePool::DeflatePool(unsigned workers, int level) : level_(level) {
  for (unsigned i = 0; i < workers; ++i) {
    try {
      workers_.emplace_back(&DeflatePool::WorkerLoop, this);
    } catch (const std::system_error&) {
      break;  // fewer workers, the same bytes
    }
  }
}

void DeflatePool::Compressors::Compress(DeflateJob& job, int level) {
  // Block jobs use a hash chosen by level and whole members the classic one. Each compressor is
  // made on first use and reused afterwards.
  std::unique_ptr<engine::MemoryDeflater>& compressor = job.block ? block : whole;
  if (compressor == nullptr) {
    compressor = std::make_unique<engine::MemoryDeflater>(
        job.block ? engine::BlockStringHash(level) : engine::StringHash::kClassic);
  }
  job.result = compressor->Compress(job.input, job.preset_size, level, job.final);
  // Large members are few: the compressor of their blocks goes with each one's last.
  if (job.block && job.final) block.reset();
}

DeflatePool::~DeflatePool() {
  {
    const std::lock_guard lock(mutex_);
    // Queued jobs not yet taken are dropped. A worker finishes the job it holds, then sees
    // closing_ with an empty queue and returns.
    closing_ = true;
    queue_.clear();
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void DeflatePool::Submit(DeflateJob& job) {
  if (workers_.empty()) {
    own_.Compress(job, level_);
    // With no workers the job is done on the caller's thread, so Wait's predicate holds at once.
    job.done = true;
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(&job);
  }
  work_ready_.notify_one();
}

void DeflatePool::Wait(DeflateJob& job) {
  std::unique_lock lock(mutex_);
  job_done_.wait(lock, [&] { return job.done; });
}

void DeflatePool::WorkerLoop() {
  Compressors compressors;
  for (;;) {
    DeflateJob* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      // A worker returns only when it is woken with nothing queued, which happens once closing_ is
      // set.
      if (queue_.empty()) return;
      job = queue_.front();
      queue_.pop_front();
    }
    compressors.Compress(*job, level_);
    {
      const std::lock_guard lock(mutex_);
      // done is set under the mutex so Wait cannot test it and then sleep between the set and the
      // notify.
      job->done = true;
    }
    // Every waiter is woken because each one waits on its own job and rechecks only that job's
    // flag.
    job_done_.notify_all();
  }
}

}  // namespace zip

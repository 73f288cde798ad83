#include "archives/zip/zip_deflate_pool.h"

#include <memory>
#include <system_error>
#include <utility>

namespace zip {

DeflatePool::DeflatePool(unsigned workers, int level) : level_(level) {
  for (unsigned i = 0; i < workers; ++i) {
    try {
      workers_.emplace_back(&DeflatePool::WorkerLoop, this);
    } catch (const std::system_error&) {
      break;  // fewer workers, the same bytes
    }
  }
  if (workers_.empty()) own_ = std::make_unique<engine::MemoryDeflater>();
}

DeflatePool::~DeflatePool() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    queue_.clear();
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void DeflatePool::Submit(DeflateJob& job) {
  if (workers_.empty()) {
    job.result = own_->Compress(job.input, 0, level_);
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
  const auto compressor = std::make_unique<engine::MemoryDeflater>();
  for (;;) {
    DeflateJob* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = queue_.front();
      queue_.pop_front();
    }
    engine::MemoryDeflater::Result result = compressor->Compress(job->input, 0, level_);
    {
      const std::lock_guard lock(mutex_);
      job->result = std::move(result);
      job->done = true;
    }
    job_done_.notify_all();
  }
}

}  // namespace zip

#include "engine/parallel_deflate.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "engine/crc32.h"
#include "engine/memory_deflate.h"
#include "engine/memory_io.h"

namespace engine {

namespace {

// How often a wait for a worker looks at the abort state and serves the caller's windows.
constexpr std::chrono::milliseconds kPollInterval{20};

// Reads until `count` bytes or the end: the count, or a negative value when reading failed.
long ReadFully(Source* source, std::uint8_t* to, std::size_t count) {
  std::size_t done = 0;
  while (source != nullptr && done < count) {
    const long n = source->Read(to + done, count - done);
    if (n < 0) return n;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

}  // namespace

// What a worker owns: a context and a compressor of its own, used for block after block
// (over half a megabyte, which is why each is made before its worker starts).
struct ParallelDeflater::BlockCompressor {
  explicit BlockCompressor(int level) : deflater(BlockStringHash(level)) {}

  MemoryDeflater deflater;

  void Compress(Job& job, int level) {
    MemoryDeflater::Result result = deflater.Compress(job.input, job.preset_size, level, job.final);
    job.crc = result.crc;
    job.output = std::move(result.output);
  }
};

ParallelDeflater::ParallelDeflater(IoContext& io) : io_(io) {}

ParallelDeflater::~ParallelDeflater() {
  StopWorkers();
  if (callers_source_ != nullptr) io_.source = callers_source_;
}

void ParallelDeflater::Reset(int level, std::uint8_t& extra_flags) {
  level_ = level;
  if (WorkerCount() > 1) {
    std::vector<std::uint8_t> ahead(kParallelThreshold + 1);
    const long n = ReadFully(io_.source, ahead.data(), ahead.size());
    if (n < 0) {
      io_.ReadFailed();
      return;
    }
    ahead.resize(static_cast<std::size_t>(n));
    const bool large = ahead.size() > kParallelThreshold;
    ahead_ = std::make_unique<PrefixedSource>(std::move(ahead), large ? io_.source : nullptr);
    if (large) {
      SetExtraFlags(level, extra_flags);
      ReadNextBlock(nullptr);
      return;
    }
    callers_source_ = io_.source;
    io_.source = ahead_.get();
  }
  single_ = std::make_unique<Deflater>(io_);
  single_->Reset(level, extra_flags);
}

// Reads the block after `previous` (none: the first block) into next_, behind the last
// 32 KiB of `previous`. False when reading failed (reported; the stream stops).
bool ParallelDeflater::ReadNextBlock(const Job* previous) {
  const std::size_t kept =
      previous != nullptr ? std::min<std::size_t>(previous->BlockSize(), kDeflateWindowHalf) : 0;
  next_.preset_size = kept;
  next_.input.resize(kept + kParallelBlockSize);
  if (previous != nullptr)
    std::copy(previous->input.end() - static_cast<std::ptrdiff_t>(kept), previous->input.end(),
              next_.input.begin());
  const long n = ReadFully(ahead_.get(), next_.input.data() + kept, kParallelBlockSize);
  if (n < 0) {
    io_.ReadFailed();
    return false;
  }
  next_.input.resize(kept + static_cast<std::size_t>(n));
  return true;
}

// The next block goes to the workers; the one after it is read, to know whether this one
// is the last.
void ParallelDeflater::QueueNextJob() {
  auto job = std::make_unique<Job>();
  job->input = std::move(next_.input);
  job->preset_size = next_.preset_size;
  if (!ReadNextBlock(job.get())) return;
  job->final = next_.BlockSize() == 0;
  input_ended_ = job->final;
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(job.get());
  }
  in_flight_.push_back(std::move(job));
  work_ready_.notify_one();
}

void ParallelDeflater::WorkerLoop(BlockCompressor& compressor) {
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = queue_.front();
      queue_.pop_front();
    }
    // Memory that runs out for a block's output fails that block alone; the caller ends the
    // stream when it comes to it. Nothing may leave the thread: it would end the program.
    bool compressed = true;
    try {
      compressor.Compress(*job, level_);
    } catch (const std::bad_alloc&) {
      compressed = false;
    }
    {
      const std::lock_guard lock(mutex_);
      job->done = true;
      job->out_of_memory = !compressed;
    }
    job_done_.notify_all();
  }
}

unsigned ParallelDeflater::WorkerCount() const {
  return io_.options.threads < kMostWorkers ? io_.options.threads : kMostWorkers;
}

// Each worker's compressor is made here, on the caller's thread, before the worker starts:
// memory or a thread that cannot be had leaves fewer workers, and the same bytes.
void ParallelDeflater::StartWorkers() {
  const unsigned count = WorkerCount();
  compressors_.reserve(count);
  workers_.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    try {
      compressors_.push_back(std::make_unique<BlockCompressor>(level_));
      workers_.emplace_back(&ParallelDeflater::WorkerLoop, this,
                            std::ref(*compressors_.back()));
    } catch (const std::bad_alloc&) {
      break;
    } catch (const std::system_error&) {
      break;
    }
  }
}

void ParallelDeflater::StopWorkers() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    queue_.clear();
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  compressors_.clear();
  in_flight_.clear();
}

// Waits until the oldest block is compressed, serving the caller's windows and looking at
// the abort state meanwhile. Without any worker, compresses it here. kDone, kStopped when
// the stream stopped, or kNoMemory when the block's worker ran out of memory.
Status ParallelDeflater::WaitForOldestJob() {
  Job& oldest = *in_flight_.front();
  std::unique_lock lock(mutex_);
  while (!oldest.done) {
    if (io_.Stopped()) return Status::kStopped;
    if (workers_.empty()) {
      queue_.pop_front();  // the oldest: jobs are queued in order
      lock.unlock();
      if (compressors_.empty()) compressors_.push_back(std::make_unique<BlockCompressor>(level_));
      compressors_.front()->Compress(oldest, level_);
      return io_.Stopped() ? Status::kStopped : Status::kDone;
    }
    job_done_.wait_for(lock, kPollInterval);
    lock.unlock();
    io_.Yield();
    lock.lock();
  }
  if (oldest.out_of_memory) return Status::kNoMemory;
  return io_.Stopped() ? Status::kStopped : Status::kDone;
}

Status ParallelDeflater::WriteInOrder() {
  const std::size_t most_in_flight = kBlocksInFlightPerWorker * WorkerCount();
  std::uint32_t crc = ~io_.crc_register;
  for (;;) {
    while (!input_ended_ && in_flight_.size() < most_in_flight && !io_.Stopped()) QueueNextJob();
    if (io_.Stopped() || in_flight_.empty()) break;
    const Status waited = WaitForOldestJob();
    if (waited == Status::kNoMemory) {
      io_.Stop();  // nothing more of the member goes out
      return waited;
    }
    if (waited != Status::kDone) break;
    const Job& job = *in_flight_.front();
    io_.PutBytes(reinterpret_cast<const std::uint8_t*>(job.output.data()), job.output.size());
    crc = Crc32Combine(crc, job.crc, job.BlockSize());
    io_.bytes_read += job.BlockSize();
    io_.ShowProgress(ProgressKind::kCompressing);
    in_flight_.pop_front();
  }
  io_.crc_register = ~crc;
  return io_.Stopped() ? Status::kStopped : Status::kDone;
}

Status ParallelDeflater::Run() {
  if (io_.Stopped()) return Status::kStopped;
  if (single_ != nullptr) return single_->Run();
  StartWorkers();
  const Status result = WriteInOrder();
  StopWorkers();
  return result;
}

}  // namespace engine

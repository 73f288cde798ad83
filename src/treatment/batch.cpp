#include "treatment/batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/parallel_deflate.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "treatment/treatment.h"
#include "treatment/turns.h"

namespace treatment {
namespace {

// The workers that the files take, handed out in the files' order: a file waits for the
// files before it to have theirs, so that a large file waiting for every worker is not
// passed by the small ones after it.
class Workers {
 public:
  explicit Workers(unsigned count) : free_(count) {}

  void Take(std::size_t index, unsigned count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return next_ == index && free_ >= count; });
    free_ -= count;
    ++next_;
    changed_.notify_all();
  }
  void Give(unsigned count) {
    const std::lock_guard lock(mutex_);
    free_ += count;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  unsigned free_;
  std::size_t next_ = 0;
};

// A file above the size that the engine compresses in blocks on several workers (and restores
// through its pipeline) keeps them: it is treated alone with the batch's threads.
bool IsLarge(const std::string& path) {
  files::FileStatus status;
  return files::Stat(path, status) && !status.is_directory &&
         static_cast<std::uint64_t>(status.size) > engine::kParallelThreshold;
}

class Batch {
 public:
  Batch(const std::vector<BatchFile>& files, unsigned threads, common::Dialogue& dialogue,
        Keys& keys)
      : files_(files), threads_(threads), dialogue_(dialogue), turns_(dialogue, files.size()),
        keys_(keys),
        workers_(threads), results_(files.size()) {}

  std::vector<BatchResult> Run(const std::function<void(std::size_t)>& on_turn) {
    std::vector<std::thread> threads;
    const unsigned count = std::min<std::size_t>(threads_, files_.size());
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads.emplace_back([this] { Work(); });
      } catch (const std::exception&) {
        break;  // fewer workers: those started take every file
      }
    }
    if (threads.empty()) {
      TreatInOrder(on_turn);  // no thread could be had: one file after another, here
      return std::move(results_);
    }
    turns_.Serve(on_turn);
    for (std::thread& thread : threads) thread.join();
    return std::move(results_);
  }

 private:
  // Takes the next file until none is left.
  void Work() {
    for (;;) {
      const std::size_t index = next_file_.fetch_add(1);
      if (index >= files_.size()) return;
      const bool large = threads_ > 1 && IsLarge(files_[index].path);
      const unsigned need = large ? threads_ : 1;
      workers_.Take(index, need);
      Treat(index, need, turns_.DialogueOf(index));
      workers_.Give(need);
      turns_.Finished(index);
    }
  }

  void TreatInOrder(const std::function<void(std::size_t)>& on_turn) {
    for (std::size_t index = 0; index < files_.size(); ++index) {
      on_turn(index);
      Treat(index, threads_, dialogue_);
    }
  }

  void Treat(std::size_t index, unsigned threads, common::Dialogue& dialogue) {
    if (stop_.load() || interrupt::Received() != 0) return;
    try {
      Options options = *files_[index].options;
      options.threads = threads;
      Treatment treatment(options, dialogue, &keys_);
      results_[index].output_name = treatment.TreatPath(files_[index].path);
      results_[index].totals = treatment.totals();
    } catch (const std::exception&) {  // a treatment's buffers could not be had
      results_[index].totals.any_error = true;
    }
    if (results_[index].totals.stopped) stop_.store(true);
  }

  const std::vector<BatchFile>& files_;
  const unsigned threads_;
  common::Dialogue& dialogue_;
  Turns turns_;
  Keys& keys_;
  Workers workers_;
  std::vector<BatchResult> results_;
  std::atomic<std::size_t> next_file_{0};
  std::atomic<bool> stop_{false};
};

}  // namespace

std::vector<BatchResult> TreatBatch(const std::vector<BatchFile>& files, unsigned threads,
                                    common::Dialogue& dialogue, Keys& keys,
                                    const std::function<void(std::size_t)>& on_turn) {
  return Batch(files, std::max(threads, 1u), dialogue, keys).Run(on_turn);
}

}  // namespace treatment

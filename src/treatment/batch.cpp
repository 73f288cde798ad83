#include "treatment/batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/parallel_deflate.h"
#include "platform/files.h"
#include "platform/host.h"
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
bool IsLarge(const BatchFile& file) {
  std::int64_t size = file.size;
  files::FileStatus status;
  if (size < 0 && files::Stat(file.path, status) && !status.is_directory) size = status.size;
  return size > static_cast<std::int64_t>(engine::kParallelThreshold);
}

class Batch {
 public:
  Batch(const NextFile& next, unsigned threads, common::Dialogue& dialogue, Keys& keys,
        const BatchReports& reports)
      : next_(next), threads_(threads), dialogue_(dialogue), turns_(dialogue), keys_(keys),
        reports_(reports), workers_(threads) {}

  void Run() {
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < threads_; ++i) {
      try {
        threads.emplace_back([this] { Work(); });
      } catch (const std::exception&) {
        break;  // fewer workers: those started take every file
      }
    }
    if (threads.empty()) {
      TreatInOrder();  // no thread could be had: one file after another, here
      return;
    }
    turns_.Serve([this](std::size_t index) { reports_.on_turn(SlotOf(index).file); },
                 [this](std::size_t) { EndFirst(); });
    for (std::thread& thread : threads) thread.join();
  }

 private:
  // A file drawn, with what its treatment gave once it is done.
  struct Slot {
    BatchFile file;
    BatchResult result;
  };
  struct Drawn {
    std::size_t index;
    Slot& slot;
    common::Dialogue& dialogue;
  };

  // The next file, begun in the turns; nothing once every file is drawn.
  std::optional<Drawn> Draw() {
    const std::lock_guard lock(slots_mutex_);
    if (drawn_all_) return std::nullopt;
    std::optional<BatchFile> file = next_();
    if (!file) {
      drawn_all_ = true;
      turns_.Close();
      return std::nullopt;
    }
    Slot& slot = slots_.emplace_back(Slot{std::move(*file), {}});
    const std::size_t index = first_slot_ + slots_.size() - 1;
    return Drawn{index, slot, turns_.Begin(index)};
  }

  Slot& SlotOf(std::size_t index) {
    const std::lock_guard lock(slots_mutex_);
    return slots_[index - first_slot_];
  }

  // The file whose lines are all out: reported, and let go.
  void EndFirst() {
    std::unique_lock lock(slots_mutex_);
    const Slot slot = std::move(slots_.front());
    slots_.pop_front();
    ++first_slot_;
    lock.unlock();
    reports_.on_done(slot.file, slot.result);
  }

  // Takes the next file until none is left.
  void Work() {
    while (const std::optional<Drawn> drawn = Draw()) {
      const bool large = threads_ > 1 && IsLarge(drawn->slot.file);
      const unsigned need = large ? threads_ : 1;
      workers_.Take(drawn->index, need);
      // The other workers wait: what their files' treatments freed goes back before the large
      // file takes what its blocks need, so that a tree costs no more than its largest file.
      if (large) host::ReturnFreedMemory();
      Treat(drawn->slot, need, drawn->dialogue);
      workers_.Give(need);
      turns_.Finished(drawn->index);
    }
  }

  void TreatInOrder() {
    while (std::optional<BatchFile> file = next_()) {
      Slot slot{std::move(*file), {}};
      reports_.on_turn(slot.file);
      Treat(slot, threads_, dialogue_);
      reports_.on_done(slot.file, slot.result);
    }
  }

  void Treat(Slot& slot, unsigned threads, common::Dialogue& dialogue) {
    if (stop_.load() || interrupt::Received() != 0) return;
    try {
      Options options = *slot.file.options;
      options.threads = threads;
      // On the heap, where the next file's treatment takes the same memory, rather than on
      // this worker's stack, which would keep it for good.
      const auto treatment = std::make_unique<Treatment>(options, dialogue, &keys_);
      slot.result.output_name = treatment->TreatPath(slot.file.path);
      slot.result.totals = treatment->totals();
    } catch (const std::exception&) {  // a treatment's buffers could not be had
      slot.result.totals.any_error = true;
    }
    if (slot.result.totals.stopped) stop_.store(true);
  }

  const NextFile& next_;
  const unsigned threads_;
  common::Dialogue& dialogue_;
  Turns turns_;
  Keys& keys_;
  const BatchReports& reports_;
  Workers workers_;
  std::mutex slots_mutex_;
  std::deque<Slot> slots_;  // from the file in turn to the last drawn
  std::size_t first_slot_ = 0;
  bool drawn_all_ = false;
  std::atomic<bool> stop_{false};
};

}  // namespace

void TreatBatch(const NextFile& next, unsigned threads, common::Dialogue& dialogue, Keys& keys,
                const BatchReports& reports) {
  Batch(next, std::max(threads, 1u), dialogue, keys, reports).Run();
}

}  // namespace treatment

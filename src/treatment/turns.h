// The dialogue of several files treated at once. Each file's treatment talks to a dialogue of
// its own; what it says is queued, and the thread that runs the batch (the face's thread)
// says it for one file at a time, in the order of the files: a file's log lines together,
// its questions only once every file before it is done. A file may work ahead of its turn
// until it must ask something; then it waits for its turn. Only the files between the one in
// turn and the last begun are kept: a batch of any length costs what its files in flight do.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "common/dialogue.h"

namespace treatment {

class Turns {
 public:
  explicit Turns(common::Dialogue& face);
  ~Turns();
  Turns(const Turns&) = delete;
  Turns& operator=(const Turns&) = delete;

  // File `index`, the one after the last begun, begins: the dialogue it talks to, valid until
  // the file is finished.
  common::Dialogue& Begin(std::size_t index);
  // File `index` says nothing more.
  void Finished(std::size_t index);
  // No file begins after those begun.
  void Close();

  // On the face's thread: says what the files say, in their turns, until every file begun is
  // finished and no other will begin; `on_turn(index)` runs as each file's turn begins and
  // `on_end(index)` as it ends.
  void Serve(const std::function<void(std::size_t)>& on_turn,
             const std::function<void(std::size_t)>& on_end);

 private:
  class FileDialogue;
  friend class FileDialogue;
  using Request = std::function<void()>;
  struct Queue;

  // Queues `request` for file `index`'s turn, after the percentage still to show; with
  // `wait`, returns once it has run.
  void Post(std::size_t index, Request request, bool wait);
  // Waits until file `index`'s turn has come.
  void WaitForTurn(std::size_t index);
  // The queue of a file begun and not yet ended (under the lock).
  Queue& QueueOf(std::size_t index);

  common::Dialogue& face_;
  std::mutex mutex_;
  // The face's thread waits on `arrived_` for the file in turn to begin, to ask or to end,
  // and looks at its lines and bars at least each pump interval; a file waits on `answered_`
  // for its answer or its turn.
  std::condition_variable arrived_;
  std::condition_variable answered_;
  std::deque<Queue> queues_;  // from the file in turn to the last begun
  std::size_t turn_ = 0;
  bool closed_ = false;
};

}  // namespace treatment

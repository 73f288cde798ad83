// The dialogue of several files treated at once. Each file's treatment talks to a dialogue of
// its own; what it says is queued, and the thread that runs the batch (the face's thread)
// says it for one file at a time, in the order of the files: a file's log lines together,
// its questions only once every file before it is done. A file may work ahead of its turn
// until it must ask something; then it waits for its turn.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "common/dialogue.h"

namespace treatment {

class Turns {
 public:
  Turns(common::Dialogue& face, std::size_t files);
  ~Turns();
  Turns(const Turns&) = delete;
  Turns& operator=(const Turns&) = delete;

  // The dialogue that file `index` talks to.
  common::Dialogue& DialogueOf(std::size_t index);
  // File `index` says nothing more.
  void Finished(std::size_t index);

  // On the face's thread: says what the files say, in their turns, until every file is
  // finished; `on_turn(index)` runs as each file's turn begins.
  void Serve(const std::function<void(std::size_t)>& on_turn);

 private:
  class FileDialogue;
  friend class FileDialogue;
  using Request = std::function<void()>;

  // Queues `request` for file `index`'s turn, after the percentage still to show; with
  // `wait`, returns once it has run.
  void Post(std::size_t index, Request request, bool wait);
  // Waits until file `index`'s turn has come.
  void WaitForTurn(std::size_t index);

  common::Dialogue& face_;
  std::vector<std::unique_ptr<FileDialogue>> dialogues_;
  std::mutex mutex_;
  // The face's thread waits on `arrived_` for what the file in turn says; a file waits on
  // `answered_` for its answer or its turn. A file's lines before its turn wake nobody.
  std::condition_variable arrived_;
  std::condition_variable answered_;
  struct Queue {
    // What the file said and the face's thread has not said yet, from `next` on (a vector:
    // a file that says nothing before its turn costs no allocation).
    std::vector<Request> requests;
    std::size_t next = 0;
    int progress = -1;  // the last percentage not yet shown
    bool finished = false;
  };
  std::vector<Queue> queues_;
  std::size_t turn_ = 0;
};

}  // namespace treatment

#include "treatment/turns.h"

#include <chrono>
#include <optional>
#include <string>

namespace treatment {

// What one file's treatment talks to: its lines and bars are queued, its questions wait for
// their answers, and PumpMessages is left to the face's thread, which serves the turns.
class Turns::FileDialogue final : public common::Dialogue {
 public:
  FileDialogue(Turns& turns, std::size_t index) : turns_(turns), index_(index) {}

  int ShowBox(host::Owner owner, std::string_view caption, std::string_view text,
              unsigned style) override {
    int answer = 0;
    Ask([&] { answer = turns_.face_.ShowBox(owner, caption, text, style); });
    return answer;
  }
  void Log(std::string_view line, host::LogKind kind) override {
    Tell([this, line = std::string(line), kind] { turns_.face_.Log(line, kind); });
  }
  void LogRedraw() override {
    Tell([this] { turns_.face_.LogRedraw(); });
  }
  std::optional<std::string> AskKey(std::string_view input_path, std::string_view key) override {
    std::optional<std::string> answer;
    Ask([&] { answer = turns_.face_.AskKey(input_path, key); });
    return answer;
  }
  std::optional<std::string> AskNewKey(std::string_view input_path) override {
    std::optional<std::string> answer;
    Ask([&] { answer = turns_.face_.AskNewKey(input_path); });
    return answer;
  }
  void ShowProgress(int percent) override;
  void HideProgress() override {
    Tell([this] { turns_.face_.HideProgress(); });
  }
  void PumpMessages() override {}
  void InTurn(const std::function<void()>& work) override {
    turns_.WaitForTurn(index_);
    work();
  }

 private:
  void Tell(Request request) { turns_.Post(index_, std::move(request), false); }
  void Ask(Request request) { turns_.Post(index_, std::move(request), true); }

  Turns& turns_;
  std::size_t index_;
};

struct Turns::Queue {
  Queue(Turns& turns, std::size_t index) : dialogue(turns, index) {}
  FileDialogue dialogue;
  // What the file said and the face's thread has not said yet (a vector: a file that says
  // nothing before its turn costs no allocation).
  std::vector<Request> requests;
  int progress = -1;  // the last percentage not yet shown
  bool finished = false;
};

void Turns::FileDialogue::ShowProgress(int percent) {
  const std::lock_guard lock(turns_.mutex_);
  turns_.QueueOf(index_).progress = percent;
}

Turns::Turns(common::Dialogue& face) : face_(face) {}

Turns::~Turns() = default;

Turns::Queue& Turns::QueueOf(std::size_t index) { return queues_[index - turn_]; }

common::Dialogue& Turns::Begin(std::size_t index) {
  const std::lock_guard lock(mutex_);
  Queue& queue = queues_.emplace_back(*this, index);
  if (turn_ == index) arrived_.notify_one();
  return queue.dialogue;
}

void Turns::Close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  arrived_.notify_one();
}

void Turns::Post(std::size_t index, Request request, bool wait) {
  std::unique_lock lock(mutex_);
  Queue& queue = QueueOf(index);
  // A bar drawn after the line or the box that followed it would stay.
  if (queue.progress >= 0) {
    queue.requests.push_back([this, percent = queue.progress] { face_.ShowProgress(percent); });
    queue.progress = -1;
  }
  if (!wait) {
    // Lines and bars wait for the face's next look, at most a pump interval away: waking
    // it for each would cost more than the line.
    queue.requests.push_back(std::move(request));
    return;
  }
  bool done = false;
  queue.requests.push_back([this, &request, &done] {
    request();
    {
      const std::lock_guard done_lock(mutex_);
      done = true;
    }
    answered_.notify_all();
  });
  if (turn_ == index) arrived_.notify_one();
  answered_.wait(lock, [&] { return done; });
}

void Turns::WaitForTurn(std::size_t index) {
  std::unique_lock lock(mutex_);
  answered_.wait(lock, [&] { return turn_ >= index; });
}

void Turns::Finished(std::size_t index) {
  const std::lock_guard lock(mutex_);
  QueueOf(index).finished = true;
  if (turn_ == index) arrived_.notify_one();
}

void Turns::Serve(const std::function<void(std::size_t)>& on_turn,
                  const std::function<void(std::size_t)>& on_end) {
  // The face's windows are kept alive while the files work.
  constexpr auto kPumpInterval = std::chrono::milliseconds(50);
  // Runs `work` without the lock.
  const auto unlocked = [](std::unique_lock<std::mutex>& lock, const auto& work) {
    lock.unlock();
    work();
    lock.lock();
  };
  std::unique_lock lock(mutex_);
  bool turn_begun = false;  // on_turn has run for the file in turn
  for (;;) {
    if (queues_.empty()) {  // the file in turn has not begun yet
      if (closed_) return;
      arrived_.wait_for(lock, kPumpInterval);
      unlocked(lock, [&] { face_.PumpMessages(); });
      continue;
    }
    if (!turn_begun) {
      turn_begun = true;
      unlocked(lock, [&, index = turn_] { on_turn(index); });
      continue;
    }
    Queue& queue = queues_.front();
    if (!queue.requests.empty()) {
      // Everything the file has said so far, said in one go.
      std::vector<Request> said;
      said.swap(queue.requests);
      unlocked(lock, [&] {
        for (const Request& request : said) request();
      });
      continue;
    }
    if (queue.progress >= 0) {
      const int percent = queue.progress;
      queue.progress = -1;
      unlocked(lock, [&] { face_.ShowProgress(percent); });
      continue;
    }
    if (queue.finished) {
      const std::size_t ended = turn_;
      queues_.pop_front();
      ++turn_;
      turn_begun = false;
      answered_.notify_all();
      unlocked(lock, [&] { on_end(ended); });
      continue;
    }
    arrived_.wait_for(lock, kPumpInterval);
    unlocked(lock, [&] { face_.PumpMessages(); });
  }
}

}  // namespace treatment

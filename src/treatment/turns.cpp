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
  void ShowProgress(int percent) override {
    const std::lock_guard lock(turns_.mutex_);
    turns_.queues_[index_].progress = percent;
    if (turns_.turn_ == index_) turns_.arrived_.notify_one();
  }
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

Turns::Turns(common::Dialogue& face, std::size_t files) : face_(face), queues_(files) {
  for (std::size_t i = 0; i < files; ++i)
    dialogues_.push_back(std::make_unique<FileDialogue>(*this, i));
}

Turns::~Turns() = default;

common::Dialogue& Turns::DialogueOf(std::size_t index) { return *dialogues_[index]; }

void Turns::Post(std::size_t index, Request request, bool wait) {
  std::unique_lock lock(mutex_);
  Queue& queue = queues_[index];
  // A bar drawn after the line or the box that followed it would stay.
  if (queue.progress >= 0) {
    queue.requests.push_back([this, percent = queue.progress] { face_.ShowProgress(percent); });
    queue.progress = -1;
  }
  if (!wait) {
    queue.requests.push_back(std::move(request));
    if (turn_ == index) arrived_.notify_one();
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
  queues_[index].finished = true;
  if (turn_ == index) arrived_.notify_one();
}

void Turns::Serve(const std::function<void(std::size_t)>& on_turn) {
  // The face's windows are kept alive while the files work.
  constexpr auto kPumpInterval = std::chrono::milliseconds(50);
  std::unique_lock lock(mutex_);
  if (turn_ < queues_.size()) {
    lock.unlock();
    on_turn(turn_);
    lock.lock();
  }
  while (turn_ < queues_.size()) {
    Queue& queue = queues_[turn_];
    if (queue.next < queue.requests.size()) {
      Request request = std::move(queue.requests[queue.next++]);
      if (queue.next == queue.requests.size()) {
        queue.requests.clear();
        queue.next = 0;
      }
      lock.unlock();
      request();
      lock.lock();
      continue;
    }
    if (queue.progress >= 0) {
      const int percent = queue.progress;
      queue.progress = -1;
      lock.unlock();
      face_.ShowProgress(percent);
      lock.lock();
      continue;
    }
    if (queue.finished) {
      ++turn_;
      answered_.notify_all();
      if (turn_ < queues_.size()) {
        lock.unlock();
        on_turn(turn_);
        lock.lock();
      }
      continue;
    }
    arrived_.wait_for(lock, kPumpInterval);
    lock.unlock();
    face_.PumpMessages();
    lock.lock();
  }
}

}  // namespace treatment

// The keys of a drop, or of a run alone: the key to encipher with, which is asked once before
// the first file that it enciphers when the user wants to be asked, so that nothing is
// enciphered with a key the user never chose; and the key last typed to restore a file, which
// the next files of the drop try first. Every treatment of the drop shares one, also when
// several files are treated at once.
#pragma once

#include <mutex>
#include <string>

namespace treatment {

enum class RunKey { kUnasked, kGiven, kRefused };

class Keys {
 public:
  explicit Keys(std::string key) : key_(std::move(key)) {}
  Keys(const Keys&) = delete;
  Keys& operator=(const Keys&) = delete;

  std::string Current() const {
    const std::lock_guard lock(mutex_);
    return key_;
  }
  void Set(const std::string& key) {
    const std::lock_guard lock(mutex_);
    key_ = key;
  }

  // The enciphering key's state for the drop; `ask` runs once, by the first caller, while the
  // others wait for its answer.
  template <typename Ask>
  RunKey Settle(Ask ask) {
    const std::lock_guard lock(settle_mutex_);
    if (run_key_ == RunKey::kUnasked) run_key_ = ask();
    return run_key_;
  }

 private:
  mutable std::mutex mutex_;
  std::string key_;
  std::mutex settle_mutex_;
  RunKey run_key_ = RunKey::kUnasked;
};

}  // namespace treatment

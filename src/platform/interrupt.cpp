#include "platform/interrupt.h"

#include <atomic>
#include <csignal>

namespace interrupt {
namespace {

// What a signal handler may touch: lock-free atomics only.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

#ifdef SIGHUP
constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};
#else
constexpr int kCaught[] = {SIGINT, SIGTERM, 0};  // Windows has no hang-up signal
#endif

void Record(int signal_number) {
  received.store(signal_number);
  // Windows puts the default handler back before it calls this one: a second request while
  // the work cleans up must not end the process with its temporary file left.
  std::signal(signal_number, Record);
}

}  // namespace

int Received() {
  return received.load();
}

void Request(int signal_number) {
  received.store(signal_number);
}

void Clear() {
  received.store(0);
}

CatchScope::CatchScope() {
  for (int i = 0; i < kSignals; ++i) {
    if (kCaught[i] == 0) continue;
    previous_[i] = std::signal(kCaught[i], Record);
    // An ignored signal stays ignored, as a program started in the background expects.
    if (previous_[i] == SIG_IGN) std::signal(kCaught[i], SIG_IGN);
  }
}

CatchScope::~CatchScope() {
  for (int i = kSignals - 1; i >= 0; --i) {
    if (kCaught[i] == 0 || previous_[i] == SIG_IGN) continue;
    std::signal(kCaught[i], previous_[i] == SIG_ERR ? SIG_DFL : previous_[i]);
  }
}

}  // namespace interrupt

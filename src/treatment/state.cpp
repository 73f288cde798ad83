#include "treatment/state.h"

#include <cstring>

namespace treatment {

std::size_t PathBuffer::size() const { return std::strlen(bytes.data()); }

bool PathBuffer::Set(std::string_view text) {
  const std::size_t n = text.size() < kPathBufferSize - 1 ? text.size() : kPathBufferSize - 1;
  std::memcpy(bytes.data(), text.data(), n);
  bytes[n] = '\0';
  return n == text.size();
}

static_assert(std::atomic<int>::is_always_lock_free);

void FileState::SetAbortState(int value) {
  int current = abort_state.load();
  // Another thread may raise an error meanwhile: it is never lowered to a declined
  // replacement.
  do {
    if (current == kAbortError && value == kAbortDeclined) return;
  } while (!abort_state.compare_exchange_weak(current, value));
}

}  // namespace treatment

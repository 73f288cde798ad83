#include "treatment/state.h"

#include <cstring>
#include <memory>

namespace treatment {

TreatmentState state;

std::size_t PathBuffer::size() const { return std::strlen(bytes.data()); }

bool PathBuffer::Set(std::string_view text) {
  const std::size_t n = text.size() < kPathBufferSize - 1 ? text.size() : kPathBufferSize - 1;
  std::memcpy(bytes.data(), text.data(), n);
  bytes[n] = '\0';
  return n == text.size();
}

static_assert(std::atomic<int>::is_always_lock_free);

// Made anew in place: an atomic cannot be assigned, and the engine's contexts keep the
// address of abort_state.
void ResetTreatmentState() {
  std::destroy_at(&state);
  std::construct_at(&state);
}

void SetAbortState(int value) {
  int current = state.abort_state.load();
  // A signal may raise an error meanwhile: it is never lowered to a declined replacement.
  do {
    if (current == kAbortError && value == kAbortDeclined) return;
  } while (!state.abort_state.compare_exchange_weak(current, value));
}

}  // namespace treatment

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

void FileState::SetAbortState(int value) {
  if (abort_state == kAbortError && value == kAbortDeclined) return;
  abort_state = value;
}

}  // namespace treatment

#include "archives/arj/arj_window.h"

#include "archives/arj/arj.h"
#include "archives/arj/arj_output.h"

namespace arj {

void PutLiteral(Window& window, std::uint8_t byte) {
  state.dictionary[window.position] = byte;
  ++window.produced;
  if (++window.position == kDictionarySize) FlushWindow(window);
}

bool CopyMatch(Window& window, unsigned distance, unsigned length) {
  const std::uint64_t back = static_cast<std::uint64_t>(distance) + 1;
  if (back > window.produced || back > kDictionarySize) return false;
  const std::uint32_t room = window.limit - window.produced;
  if (length > room) length = room;
  std::size_t from = (window.position + kDictionarySize - back) % kDictionarySize;
  while (length-- > 0) {
    const std::uint8_t byte = state.dictionary[from];
    if (++from == kDictionarySize) from = 0;
    PutLiteral(window, byte);
  }
  return true;
}

void FlushWindow(Window& window) {
  WriteMemberBytes(state.dictionary.data(), window.position);
  window.position = 0;
}

}  // namespace arj

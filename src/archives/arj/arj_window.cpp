#include "archives/arj/arj_window.h"

#include <algorithm>
#include <cstring>

#include "archives/arj/arj_output.h"

namespace arj {

void PutLiteral(ArjState& state, Window& window, std::uint8_t byte) {
  state.dictionary[window.position] = byte;
  ++window.produced;
  if (++window.position == kDictionarySize) FlushWindow(state, window);
}

bool CopyMatch(ArjState& state, Window& window, unsigned distance, unsigned length) {
  const std::uint64_t back = static_cast<std::uint64_t>(distance) + 1;
  if (back > window.produced || back > kDictionarySize) return false;
  const std::uint32_t room = window.limit - window.produced;
  if (length > room) length = room;
  std::size_t from = (window.position + kDictionarySize - back) % kDictionarySize;
  // In runs that cross neither end of the dictionary. A source that overlaps its
  // destination from behind repeats what was just copied: byte by byte. A source after its
  // destination (wrapped round) is read before it is written over.
  while (length > 0) {
    const std::size_t run =
        std::min<std::size_t>({length, kDictionarySize - window.position, kDictionarySize - from});
    std::uint8_t* to = &state.dictionary[window.position];
    const std::uint8_t* source = &state.dictionary[from];
    if (from < window.position && back < run) {
      for (std::size_t i = 0; i < run; ++i) to[i] = source[i];
    } else {
      std::memmove(to, source, run);
    }
    length -= static_cast<unsigned>(run);
    window.produced += run;
    window.position += run;
    from += run;
    if (from == kDictionarySize) from = 0;
    if (window.position == kDictionarySize) FlushWindow(state, window);
  }
  return true;
}

void FlushWindow(ArjState& state, Window& window) {
  WriteMemberBytes(state, state.dictionary.data(), window.position);
  window.position = 0;
}

}  // namespace arj

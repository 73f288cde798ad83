#include "engine/memory_io.h"

#include <algorithm>

namespace engine {

long MemorySource::Read(std::uint8_t* to, std::size_t max) {
  const std::size_t n = std::min(max, bytes_.size() - at_);
  std::copy_n(bytes_.data() + at_, n, to);
  at_ += n;
  return static_cast<long>(n);
}

long MemorySink::Write(const std::uint8_t* from, std::size_t count) {
  const std::size_t n = std::min(count, room_ - bytes.size());
  bytes.append(reinterpret_cast<const char*>(from), n);
  return static_cast<long>(n);
}

}  // namespace engine

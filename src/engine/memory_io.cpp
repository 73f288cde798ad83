/*
 * Copies between caller buffers and memory, each call returning the bytes moved; a source's 0
 * means its end.
 */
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
  // A full sink writes fewer bytes than asked, then none.
  const std::size_t n = std::min(count, room_ - bytes.size());
  bytes.append(reinterpret_cast<const char*>(from), n);
  return static_cast<long>(n);
}

long PrefixedSource::Read(std::uint8_t* to, std::size_t max) {
  if (at_ == prefix_.size()) return rest_ != nullptr ? rest_->Read(to, max) : 0;
  const std::size_t n = std::min(max, prefix_.size() - at_);
  std::copy_n(prefix_.data() + at_, n, to);
  at_ += n;
  if (at_ == prefix_.size()) {
    // Swapping with an empty vector frees the prefix's memory; reads then go straight to the rest.
    std::vector<std::uint8_t>().swap(prefix_);
    at_ = 0;
  }
  return static_cast<long>(n);
}

}  // namespace engine

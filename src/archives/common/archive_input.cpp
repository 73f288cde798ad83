#include "archives/common/archive_input.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/files.h"

namespace archives {

std::size_t ReadFully(ArchiveInput& input, void* buffer, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const long got = input.Read(bytes + done, count - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

long FileInput::Read(void* buffer, std::size_t count) { return files::Read(fd_, buffer, count); }

std::int64_t FileInput::Seek(std::int64_t offset, int whence) {
  return files::Seek(fd_, offset, whence);
}

long MemoryInput::Read(void* buffer, std::size_t count) {
  const auto size = static_cast<std::int64_t>(bytes_.size());
  if (at_ >= size) return 0;
  std::size_t n = static_cast<std::size_t>(size - at_);
  if (n > count) n = count;
  if (n > static_cast<std::size_t>(std::numeric_limits<long>::max()))
    n = static_cast<std::size_t>(std::numeric_limits<long>::max());
  std::memcpy(buffer, bytes_.data() + at_, n);
  at_ += static_cast<std::int64_t>(n);
  return static_cast<long>(n);
}

std::int64_t MemoryInput::Seek(std::int64_t offset, int whence) {
  std::int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = at_;
  } else if (whence == SEEK_END) {
    base = static_cast<std::int64_t>(bytes_.size());
  } else if (whence != SEEK_SET) {
    return -1;
  }
  if (offset < 0 ? offset < -base : offset > std::numeric_limits<std::int64_t>::max() - base)
    return -1;
  at_ = base + offset;
  return at_;
}

}  // namespace archives

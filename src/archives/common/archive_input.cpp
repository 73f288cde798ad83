/*
 * Implements the archive inputs: a file descriptor, a view of bytes in memory, and a buffer placed
 * over another input. BufferedInput keeps its own read position apart from where the other input
 * really stands (at_), and seeks that input only when a read falls outside the bytes it holds.
 * Reads at least as large as the buffer bypass it. ReadFully loops over any input until the count
 * is met or a read returns nothing.
 */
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
    // Both the end of input and a read error stop the loop. The caller sees which by the short
    // count.
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

long FileInput::Read(void* buffer, std::size_t count) { return files::Read(fd_, buffer, count); }

std::int64_t FileInput::Seek(std::int64_t offset, int whence) {
  return files::Seek(fd_, offset, whence);
}

long BufferedInput::Read(void* buffer, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  if (count == 0) return 0;
  // The buffer is refilled when the position lies outside the held range [start_, start_ + held_).
  if (position_ < start_ || position_ >= start_ + static_cast<std::int64_t>(held_)) {
    // The seek is skipped when the other input already stands at the position, for example on
    // reads that follow one another.
    if (at_ != position_ && input_.Seek(position_, SEEK_SET) != position_) {
      // Setting at_ to -1 forces a seek on the next refill, since the other input's place is no
      // longer known.
      at_ = -1;
      return -1;
    }
    at_ = position_;
    // A large read goes straight to the caller.
    const bool direct = count >= buffer_.size();
    const long n = input_.Read(direct ? bytes : buffer_.data(), direct ? count : buffer_.size());
    if (n < 0) {
      at_ = -1;
      return n;
    }
    at_ += n;
    if (direct) {
      position_ += n;
      // held_ is cleared, so the next read refills from the new position.
      held_ = 0;
      return n;
    }
    start_ = position_;
    held_ = static_cast<std::size_t>(n);
    // At the end of input nothing is held, so every later read tries the other input again.
    if (n == 0) return 0;
  }
  const std::size_t offset = static_cast<std::size_t>(position_ - start_);
  // Example: with 100 bytes held, an offset of 90 and a count of 30, 10 bytes are returned.
  const std::size_t n = count < held_ - offset ? count : held_ - offset;
  std::memcpy(bytes, buffer_.data() + offset, n);
  position_ += static_cast<std::int64_t>(n);
  return static_cast<long>(n);
}

std::int64_t BufferedInput::Seek(std::int64_t offset, int whence) {
  std::int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = position_;
  } else if (whence == SEEK_END) {
    // Asking the other input for its end also moves it there, which at_ records.
    base = input_.Seek(0, SEEK_END);
    at_ = base;
    if (base < 0) return -1;
  } else if (whence != SEEK_SET) {
    return -1;
  }
  // A result below 0 or beyond the int64 range is refused. Example: a base of 10 and an offset of
  // -11 gives -1.
  if (offset < 0 ? offset < -base : offset > std::numeric_limits<std::int64_t>::max() - base)
    return -1;
  position_ = base + offset;
  return position_;
}

long MemoryInput::Read(void* buffer, std::size_t count) {
  const auto size = static_cast<std::int64_t>(bytes_.size());
  // At or past the end a read gives 0. A seek past the end is allowed.
  if (at_ >= size) return 0;
  std::size_t n = static_cast<std::size_t>(size - at_);
  if (n > count) n = count;
  // The count is capped so that it fits the long that is returned.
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

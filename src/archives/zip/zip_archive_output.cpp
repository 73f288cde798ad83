/*
 * Buffers the bytes of the archive being written and tracks the offset the next byte goes to.
 * Write fills the buffer and Drain empties it to the file. MoveTo and Overwrite drain before
 * seeking, so held bytes land at their own offsets. Finish drains and truncates at the current
 * position. The first failed write or seek sets failed_, and every later call fails.
 */
#include "archives/zip/zip_archive_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace zip {
namespace {

// Large enough that the many small members of a tree go out in few writes.
constexpr std::size_t kBufferSize = 128 * 1024;

}  // namespace

ArchiveOutput::ArchiveOutput(int fd) : fd_(fd), buffer_(kBufferSize) {}

bool ArchiveOutput::Drain() {
  std::size_t done = 0;
  while (!failed_ && done < held_) {
    const long n = files::Write(fd_, buffer_.data() + done, held_ - done);
    if (n <= 0)
      failed_ = true;  // failed, or no room left
    else
      done += static_cast<std::size_t>(n);
  }
  // held_ is cleared even after a failure, which drops the bytes that could not be written.
  held_ = 0;
  return !failed_;
}

long ArchiveOutput::Write(const std::uint8_t* from, std::size_t count) {
  const std::size_t total = count;
  while (count > 0 && !failed_) {
    if (held_ == buffer_.size() && !Drain()) break;
    const std::size_t piece = std::min(count, buffer_.size() - held_);
    std::memcpy(buffer_.data() + held_, from, piece);
    held_ += piece;
    from += piece;
    count -= piece;
    position_ += static_cast<std::int64_t>(piece);
  }
  // On success the whole count is reported, since all of it is either held or written.
  return failed_ ? -1 : static_cast<long>(total);
}

bool ArchiveOutput::Put(std::string_view bytes) {
  return Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) >= 0;
}

bool ArchiveOutput::MoveTo(std::int64_t at) {
  if (!Drain()) return false;
  // position_ still takes the target after a failed seek; failed_ keeps every later call failing
  // anyway.
  if (files::Seek(fd_, at, SEEK_SET) != at) failed_ = true;
  position_ = at;
  return !failed_;
}

bool ArchiveOutput::Overwrite(std::int64_t at, std::string_view bytes) {
  const std::int64_t back = position_;
  // Returns to where writing stood, so writing goes on after the bytes it had reached rather than
  // after the overwritten ones.
  return MoveTo(at) && Put(bytes) && MoveTo(back);
}

bool ArchiveOutput::Finish() {
  if (!Drain()) return false;
  if (!files::Truncate(fd_, position_)) failed_ = true;
  return !failed_;
}

}  // namespace zip

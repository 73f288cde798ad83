/*
 * Writes a run of bytes in full by calling files::Write repeatedly, moving past each partial write
 * until nothing remains.
 */
#include "split/copy_buffer.h"

#include "platform/files.h"

namespace split {

bool WriteAll(int fd, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const long written = files::Write(fd, bytes, count);
    // A return of zero also fails, so a write that makes no progress cannot loop forever.
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace split

// The bytes of an archive as a reader walks them: an open file, or memory (tests, fuzz
// targets). Readers take one of these instead of a descriptor, so the same walk serves both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace archives {

class ArchiveInput {
 public:
  virtual ~ArchiveInput() = default;
  // Bytes read into `buffer` (at most `count`), 0 at the end, -1 on a read error.
  virtual long Read(void* buffer, std::size_t count) = 0;
  // Moves as lseek does (SEEK_SET, SEEK_CUR, SEEK_END); the new offset, or -1.
  virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
};

// Reads until `count` bytes are in `buffer`, the input ends or a read fails: the bytes read.
std::size_t ReadFully(ArchiveInput& input, void* buffer, std::size_t count);

// A file the caller opened; the input neither closes it nor shares it.
class FileInput final : public ArchiveInput {
 public:
  explicit FileInput(int fd) : fd_(fd) {}
  long Read(void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, int whence) override;

 private:
  int fd_;
};

// The caller's bytes, which must outlive the input. A seek past the end is allowed (as on a
// file) and reads nothing there; a seek before the start fails.
class MemoryInput final : public ArchiveInput {
 public:
  explicit MemoryInput(std::string_view bytes) : bytes_(bytes) {}
  MemoryInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}
  long Read(void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, int whence) override;

 private:
  std::string_view bytes_;
  std::int64_t at_ = 0;
};

}  // namespace archives

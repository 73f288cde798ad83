// The bytes of an archive as a reader walks them: an open file, or memory (tests, fuzz
// targets). Readers take one of these instead of a descriptor, so the same walk serves both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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

// Another input read through a buffer: a walk that reads small records one after another,
// seeking a little forward or back between them, costs one read of the other input per
// buffer instead of a read and a seek per record. Seeks only move the position; the other
// input is moved when the buffer must be filled elsewhere.
class BufferedInput final : public ArchiveInput {
 public:
  explicit BufferedInput(ArchiveInput& input, std::size_t size = 256 * 1024)
      : input_(input), buffer_(size) {}
  long Read(void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, int whence) override;

 private:
  ArchiveInput& input_;
  std::vector<std::uint8_t> buffer_;
  std::int64_t start_ = 0;  // where the bytes held begin
  std::size_t held_ = 0;
  std::int64_t position_ = 0;  // where the next read begins
  std::int64_t at_ = -1;       // where the other input stands (-1: not known)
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

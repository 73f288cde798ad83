// A source and a sink over memory, for callers that hold the bytes themselves (tests,
// fuzz targets, several streams at once): no file, no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io.h"

namespace engine {

// Reads the caller's bytes, which must outlive the source.
class MemorySource : public Source {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  MemorySource(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}
  long Read(std::uint8_t* to, std::size_t max) override;

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Collects the output in `bytes`; takes at most `room` bytes, then no more (a full disk).
class MemorySink : public Sink {
 public:
  explicit MemorySink(std::size_t room = std::string::npos) : room_(room) {}
  long Write(const std::uint8_t* from, std::size_t count) override;
  std::string bytes;

 private:
  std::size_t room_;
};

// Bytes already read from another source, then the rest of that source (none when it has
// ended). The bytes are let go as soon as they have been read.
class PrefixedSource : public Source {
 public:
  PrefixedSource(std::vector<std::uint8_t> prefix, Source* rest)
      : prefix_(std::move(prefix)), rest_(rest) {}
  long Read(std::uint8_t* to, std::size_t max) override;

 private:
  std::vector<std::uint8_t> prefix_;
  std::size_t at_ = 0;
  Source* rest_;
};

}  // namespace engine

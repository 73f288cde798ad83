// The new archive as it is written: buffered, with its position known, and able to go back
// to a local header once its member's sizes are known. It is also the sink a streamed
// member's deflate output goes to. A write that fails is kept: every later one fails too.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/io.h"

namespace zip {

class ArchiveOutput final : public engine::Sink {
 public:
  explicit ArchiveOutput(int fd);

  long Write(const std::uint8_t* from, std::size_t count) override;
  bool Put(std::string_view bytes);
  // The offset the next byte goes to.
  std::int64_t Position() const { return position_; }
  // Writes what is held and goes on from `at` (back over a member being written again).
  bool MoveTo(std::int64_t at);
  // Writes `bytes` over what lies at `at` and comes back.
  bool Overwrite(std::int64_t at, std::string_view bytes);
  // Writes what is held and cuts the file at the position (bytes written beyond it before
  // a move back go).
  bool Finish();
  bool failed() const { return failed_; }

 private:
  bool Drain();

  int fd_;
  std::vector<std::uint8_t> buffer_;
  std::size_t held_ = 0;
  std::int64_t position_ = 0;
  bool failed_ = false;
};

}  // namespace zip

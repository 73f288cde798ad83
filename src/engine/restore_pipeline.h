// A restore through a pipeline: while it lives, a context with more than one thread and an
// input above kPipelineThreshold (or of unknown size, input_size 0) reads its input ahead
// and writes its output (with the CRC) behind, each on a thread of its own, so that the
// restore runs at the decoder's speed. Decoding itself stays on the caller's thread, and so
// do the cipher, the reports and the progress. With one thread, nothing changes.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/io.h"
#include "engine/read_ahead_source.h"
#include "engine/write_behind_sink.h"

namespace engine {

// A smaller input (of known size) is restored on the caller's thread alone: starting the
// threads would cost more than the overlap saves.
inline constexpr std::uint64_t kPipelineThreshold = 131072;

class RestorePipeline {
 public:
  explicit RestorePipeline(IoContext& io);
  // Settles the output (unless the stream was stopped: then what is not written is
  // dropped), joins both threads and gives the context its own source and sink back. The
  // caller closes its files only after this.
  ~RestorePipeline();
  RestorePipeline(const RestorePipeline&) = delete;
  RestorePipeline& operator=(const RestorePipeline&) = delete;

 private:
  void StayOnCallersThread();

  IoContext& io_;
  Source* own_source_;
  Sink* own_sink_;
  std::optional<ReadAheadSource> source_;
  std::optional<WriteBehindSink> sink_;
};

}  // namespace engine

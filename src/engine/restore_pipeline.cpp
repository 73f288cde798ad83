#include "engine/restore_pipeline.h"

#include <new>
#include <system_error>

namespace engine {

RestorePipeline::RestorePipeline(IoContext& io)
    : io_(io), own_source_(io.source), own_sink_(io.sink) {
  const bool worth_it = io.input_size == 0 || io.input_size > kPipelineThreshold;
  if (io.options.threads <= 1 || !worth_it || own_source_ == nullptr || own_sink_ == nullptr)
    return;
  // Every buffer first, then the writer, and the reader last: whatever cannot be had
  // leaves the restore on the caller's thread with nothing of its input read yet.
  try {
    source_.emplace(*own_source_);
    sink_.emplace(*own_sink_);
    sink_->Start();
    source_->Start();
  } catch (const std::bad_alloc&) {
    StayOnCallersThread();
    return;
  } catch (const std::system_error&) {
    StayOnCallersThread();
    return;
  }
  io.source = &*source_;
  io.sink = &*sink_;
  io.write_behind = &*sink_;
}

void RestorePipeline::StayOnCallersThread() {
  sink_.reset();  // joins the writer if it started; it was handed nothing
  source_.reset();
}

RestorePipeline::~RestorePipeline() {
  if (!sink_) return;
  if (!io_.Stopped()) io_.SettleOutput();
  io_.source = own_source_;
  io_.sink = own_sink_;
  io_.write_behind = nullptr;
  sink_.reset();
  source_.reset();
}

}  // namespace engine

#include "engine/restore_pipeline.h"

#include <exception>

namespace engine {

RestorePipeline::RestorePipeline(IoContext& io)
    : io_(io), own_source_(io.source), own_sink_(io.sink) {
  const bool worth_it = io.input_size == 0 || io.input_size > kPipelineThreshold;
  if (io.options.threads <= 1 || !worth_it || own_source_ == nullptr || own_sink_ == nullptr)
    return;
  try {
    source_.emplace(*own_source_);
    sink_.emplace(*own_sink_);
  } catch (const std::exception&) {  // no thread or buffer to spare
    source_.reset();                 // the restore stays on the caller's thread
    return;
  }
  io.source = &*source_;
  io.sink = &*sink_;
  io.write_behind = &*sink_;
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

#include "legacy_step.h"

#include "engine/container.h"
#include "engine/crc32.h"
#include "engine/io.h"
#include "platform/files.h"
#include "treatment/state.h"

namespace bounds {

namespace {

void Open(const std::string& input, const std::string& output_path, const std::string& sink) {
  treatment::ResetTreatmentState();
  treatment::state.restoring = true;
  treatment::state.input_name.Set(input);
  treatment::state.output_name.Set(output_path);
  engine::ResetIo();
  engine::UpdateCrc(nullptr, 0);
  engine::io.input_fd = files::OpenRead(input);
  engine::io.output_fd =
      sink.empty() ? files::CreateTruncate(output_path) : files::OpenReadWrite(sink);
  files::FileStatus status;
  if (files::Stat(input, status)) engine::io.input_size = static_cast<std::uint64_t>(status.size);
  treatment::state.remove_output = true;
}

StepResult Close(StepResult r) {
  r.bytes_written = engine::io.bytes_written;
  files::Close(engine::io.input_fd);
  if (engine::io.output_fd >= 0) files::Close(engine::io.output_fd);
  engine::io.input_fd = -1;
  engine::io.output_fd = -1;
  return r;
}

}  // namespace

StepResult RunLegacyStep(Step step, const std::string& input, const std::string& output_path,
                         const std::string& sink) {
  Open(input, output_path, sink);
  StepResult r;
  if (engine::NextInputByte() >= 0 && treatment::state.abort_state == 0 &&
      engine::NextInputByte() >= 0 && treatment::state.abort_state == 0)
    r.result = step(engine::io.input_fd, engine::io.output_fd);
  return Close(r);
}

StepResult RunContainerStep(const std::string& input, const std::string& output_path,
                            const std::string& sink) {
  Open(input, output_path, sink);
  engine::ResetContainer();
  StepResult r;
  if (engine::ReadContainerHeader(engine::io.input_fd) >= 0)
    r.result = engine::container.decoder(engine::io.input_fd, engine::io.output_fd);
  return Close(r);
}

}  // namespace bounds

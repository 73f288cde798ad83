#include "legacy_step.h"

#include "engine/crc32.h"
#include "platform/files.h"
#include "treatment/engine_link.h"
#include "treatment/state.h"

namespace bounds {

namespace {

void Open(const std::string& input, const std::string& output_path, const std::string& sink) {
  treatment::ResetTreatmentState();
  treatment::state.restoring = true;
  treatment::state.input_name.Set(input);
  treatment::state.output_name.Set(output_path);
  treatment::ResetEngineLink();
  treatment::engine_link.io.UpdateCrc(nullptr, 0);
  treatment::engine_link.input.fd = files::OpenRead(input);
  treatment::engine_link.output.fd =
      sink.empty() ? files::CreateTruncate(output_path) : files::OpenReadWrite(sink);
  files::FileStatus status;
  if (files::Stat(input, status))
    treatment::engine_link.io.input_size = static_cast<std::uint64_t>(status.size);
  treatment::state.remove_output = true;
}

StepResult Close(StepResult r) {
  r.bytes_written = treatment::engine_link.io.bytes_written;
  files::Close(treatment::engine_link.input.fd);
  if (treatment::engine_link.output.fd >= 0) files::Close(treatment::engine_link.output.fd);
  treatment::engine_link.input.fd = -1;
  treatment::engine_link.output.fd = -1;
  return r;
}

}  // namespace

StepResult RunLegacyStep(Step step, const std::string& input, const std::string& output_path,
                         const std::string& sink) {
  Open(input, output_path, sink);
  StepResult r;
  if (treatment::engine_link.io.NextInputByte() >= 0 && treatment::state.abort_state == 0 &&
      treatment::engine_link.io.NextInputByte() >= 0 && treatment::state.abort_state == 0)
    r.result = step(treatment::engine_link.input.fd, treatment::engine_link.output.fd);
  return Close(r);
}

StepResult RunContainerStep(const std::string& input, const std::string& output_path,
                            const std::string& sink) {
  Open(input, output_path, sink);
  StepResult r;
  if (treatment::ReadMemberHeader() >= 0) r.result = treatment::RestoreMember();
  return Close(r);
}

}  // namespace bounds

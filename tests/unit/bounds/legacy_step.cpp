/*
 * Drives one decode step over a file through the engine's shared treatment state. Open resets that
 * state, names the input and output, opens both descriptors and records the input size; then the
 * step runs; then Close records the bytes written and closes the descriptors. Open and Close must
 * bracket every step, since the state is reset only in Open.
 */
#include "legacy_step.h"

#include "engine/crc32.h"
#include "platform/files.h"
#include "engine_treatment.h"

namespace bounds {

namespace {

void Open(const std::string& input, const std::string& output_path, const std::string& sink) {
  testing_support::ResetEngineTreatment();
  testing_support::EngineTreatment().state.restoring = true;
  testing_support::EngineTreatment().state.input_name.Set(input);
  testing_support::EngineTreatment().state.output_name.Set(output_path);
  testing_support::EngineTreatment().io.UpdateCrc(nullptr, 0);
  testing_support::EngineTreatment().input.fd = files::OpenRead(input);
  // With a sink the bytes go there and output_path is never created; otherwise output_path is
  // created or truncated.
  testing_support::EngineTreatment().output.fd =
      sink.empty() ? files::CreateTruncate(output_path) : files::OpenReadWrite(sink);
  files::FileStatus status;
  // When stat fails, input_size keeps its reset value.
  if (files::Stat(input, status))
    testing_support::EngineTreatment().io.input_size = static_cast<std::uint64_t>(status.size);
  testing_support::EngineTreatment().state.remove_output = true;
}

StepResult Close(StepResult r) {
  // Read before the descriptors close, so the count covers all the step wrote.
  r.bytes_written = testing_support::EngineTreatment().io.bytes_written;
  files::Close(testing_support::EngineTreatment().input.fd);
  if (testing_support::EngineTreatment().output.fd >= 0) files::Close(testing_support::EngineTreatment().output.fd);
  testing_support::EngineTreatment().input.fd = -1;
  testing_support::EngineTreatment().output.fd = -1;
  return r;
}

}  // namespace

StepResult RunLegacyStep(Step step, const std::string& input, const std::string& output_path,
                         const std::string& sink) {
  Open(input, output_path, sink);
  StepResult r;
  // Two bytes are taken before the step, each checked for end of input and abort; if either check
  // fails the step is skipped and result stays -1.
  if (testing_support::EngineTreatment().io.NextInputByte() >= 0 && testing_support::EngineTreatment().state.abort_state == 0 &&
      testing_support::EngineTreatment().io.NextInputByte() >= 0 && testing_support::EngineTreatment().state.abort_state == 0)
    r.result = step(testing_support::EngineTreatment().input.fd, testing_support::EngineTreatment().output.fd);
  return Close(r);
}

StepResult RunContainerStep(const std::string& input, const std::string& output_path,
                            const std::string& sink) {
  Open(input, output_path, sink);
  StepResult r;
  // A negative header read leaves result at -1 and nothing is restored.
  if (testing_support::EngineTreatment().ReadMemberHeader() >= 0) r.result = testing_support::EngineTreatment().RestoreMember();
  return Close(r);
}

}  // namespace bounds

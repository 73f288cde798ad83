#include "treatment_output.h"

#include "platform/files.h"
#include "treatment/engine_link.h"
#include "treatment/state.h"

namespace testing_support {

int OpenTreatmentOutput(const std::string& output) {
  treatment::engine_link.output.fd = treatment::engine_link.output_file.Create(output);
  treatment::state.remove_output = true;
  return treatment::engine_link.output.fd;
}

void CloseTreatmentOutput() {
  treatment::engine_link.output.Close();
  treatment::engine_link.output_file.Commit(false);
}

}  // namespace testing_support

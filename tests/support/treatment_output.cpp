/*
 * Opens and closes the output of the shared EngineTreatment() state: call open before running a
 * codec by hand and close after it, in that order.
 */
#include "treatment_output.h"

#include "platform/files.h"
#include "engine_treatment.h"

namespace testing_support {

int OpenTreatmentOutput(const std::string& output) {
  testing_support::EngineTreatment().output.fd = testing_support::EngineTreatment().output_file.Create(output);
  testing_support::EngineTreatment().state.remove_output = true;
  return testing_support::EngineTreatment().output.fd;
}

void CloseTreatmentOutput() {
  testing_support::EngineTreatment().output.Close();
  testing_support::EngineTreatment().output_file.Commit(false);
}

}  // namespace testing_support

// The legacy decoders run as the container runs them for a treatment: on the treatment's
// engine context (input and output files already open there), what they end in reported
// as the treatment reports it.
#pragma once

#include "engine/legacy.h"
#include "engine_treatment.h"

namespace testing_support {

template <typename Decoder>
int RestoreWith(int input_fd, int output_fd) {
  testing_support::EngineTreatment().input.fd = input_fd;
  testing_support::EngineTreatment().output.fd = output_fd;
  return testing_support::EngineTreatment().ReportRestore(Decoder(testing_support::EngineTreatment().io).Run());
}

inline int RestoreLzw(int input_fd, int output_fd) {
  return RestoreWith<engine::LzwDecoder>(input_fd, output_fd);
}
inline int RestorePack(int input_fd, int output_fd) {
  return RestoreWith<engine::PackDecoder>(input_fd, output_fd);
}
inline int RestoreLzh(int input_fd, int output_fd) {
  return RestoreWith<engine::LzhDecoder>(input_fd, output_fd);
}

}  // namespace testing_support

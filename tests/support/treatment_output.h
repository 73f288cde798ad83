// The treatment's output as the driver opens and finishes it, for the tests that run a codec
// through the treatment's engine link by hand.
#pragma once

#include <string>

namespace testing_support {

// Opens the output of `output` as the driver does (a file beside it under a temporary name,
// marked unfinished) and hands its descriptor to the engine link's sink.
int OpenTreatmentOutput(const std::string& output);

// Closes the sink; unless the treatment abandoned the output, it takes its name, as a complete
// output does.
void CloseTreatmentOutput();

}  // namespace testing_support

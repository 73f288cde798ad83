// The treatment that the tests of the codecs drive by hand, one step at a time: made afresh
// for each test by ResetEngineTreatment, talking through the scripted host.
#pragma once

#include "treatment/options.h"
#include "treatment/treatment.h"

namespace testing_support {

treatment::Treatment& EngineTreatment();
// The options the next ResetEngineTreatment makes it with; a test that changes them puts
// them back to {} when it ends.
treatment::Options& EngineOptions();
void ResetEngineTreatment();

}  // namespace testing_support

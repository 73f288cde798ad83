/*
 * Keeps one process-wide treatment, built on first use or by ResetEngineTreatment from
 * EngineOptions and a static host dialogue.
 */
#include "engine_treatment.h"

#include <memory>

#include "common/dialogue.h"

namespace testing_support {
namespace {

common::HostDialogue& Dialogue() {
  static common::HostDialogue dialogue;
  return dialogue;
}

std::unique_ptr<treatment::Treatment>& Current() {
  static std::unique_ptr<treatment::Treatment> treatment;
  return treatment;
}

}  // namespace

treatment::Options& EngineOptions() {
  static treatment::Options options;
  return options;
}

treatment::Treatment& EngineTreatment() {
  if (!Current()) ResetEngineTreatment();
  return *Current();
}

void ResetEngineTreatment() {
  // Destroying the old treatment first means two never share the dialogue at once.
  Current().reset();
  Current() = std::make_unique<treatment::Treatment>(EngineOptions(), Dialogue());
}

}  // namespace testing_support

#include "treatment/cipher_key.h"

#include "platform/host.h"
#include "shell/key_rules.h"
#include "shell/settings.h"
#include "treatment/driver.h"
#include "treatment/engine_link.h"
#include "treatment/state.h"

namespace treatment {
namespace {

RunKey AskRunKey() {
  const auto typed = host::AskNewKey(state.input_name.str());
  if (!typed) return RunKey::kRefused;
  // The dialogues refuse a bad key where it is typed; this holds for any other host.
  const shell::KeyProblem problem = shell::CheckKey(*typed);
  if (problem != shell::KeyProblem::kNone) {
    ShowError(shell::KeyProblemText(problem));
    return RunKey::kRefused;
  }
  shell::SetKeyText(*typed);
  ConfigureEngine();
  return RunKey::kGiven;
}

}  // namespace

bool SettleCipherKey() {
  const shell::Settings& settings = shell::settings;
  if (settings.encipher == 0 || !settings.always_ask_key) return true;
  if (driver.run_key == RunKey::kUnasked) driver.run_key = AskRunKey();
  return driver.run_key == RunKey::kGiven;
}

}  // namespace treatment

// The key of a run that enciphers. Unless the user chose to encipher with the key already
// set (the setup's "Always ask for the key" unticked, or the console's --key), the key is
// asked before the first file that it enciphers, once for the whole drop.
#include "common/key_rules.h"
#include "treatment/treatment.h"

namespace treatment {

bool Treatment::SettleCipherKey() {
  if (!options.encipher || !options.always_ask_key) return true;
  RunKey settled = RunKey::kUnasked;
  dialogue.InTurn([&] {
    settled = keys_->Settle([&] {
      const auto typed = dialogue.AskNewKey(state.input_name.str());
      if (!typed) return RunKey::kRefused;
      // The dialogues refuse a bad key where it is typed; this holds for any other host.
      const common::KeyProblem problem = common::CheckKey(*typed);
      if (problem != common::KeyProblem::kNone) {
        ShowError(common::KeyProblemText(problem));
        return RunKey::kRefused;
      }
      keys_->Set(*typed);
      return RunKey::kGiven;
    });
  });
  ConfigureEngine();
  return settled == RunKey::kGiven;
}

}  // namespace treatment

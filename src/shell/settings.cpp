/*
 * Holds the global settings. ResetSettings restores platform defaults, and SetKeyText stores a
 * typed key only when CheckKey finds no problem.
 */
#include "shell/settings.h"

#include "platform/host.h"
#include "shell/key_rules.h"

namespace shell {

Settings settings;

void ResetSettings() {
  settings = Settings{};
#ifdef _WIN32
  settings.destination = "c:\\BRIVANA\\";
#else
  settings.destination = "BRIVANA/";
#endif
  settings.key_text = kDefaultKey;
  // Asked of the host on each reset rather than kept from an earlier value.
  settings.old_windows = host::IsOldWindows();
}

bool SetKeyText(std::string_view typed) {
  if (CheckKey(typed) != KeyProblem::kNone) return false;
  settings.key_text = std::string(typed);
  return true;
}

}  // namespace shell

#include "shell/settings.h"

#include "platform/host.h"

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
  settings.old_windows = host::IsOldWindows();
}

bool SetKeyText(std::string_view typed) {
  if (typed.empty()) return false;
  settings.key_text = std::string(typed.substr(0, kKeyMax));
  return true;
}

}  // namespace shell

/*
 * Builds the start settings, takes a typed key only when it passes the key rules, and turns the
 * threads setting into a worker count.
 */
#include "common/settings.h"

#include <thread>

#include "common/key_rules.h"
#include "platform/host.h"

namespace common {

Settings StartSettings() {
  Settings settings;
#ifdef _WIN32
  settings.destination = "c:\\BRIVANA\\";
#else
  settings.destination = "BRIVANA/";
#endif
  settings.old_windows = host::IsOldWindows();
  return settings;
}

bool SetKeyText(Settings& settings, std::string_view typed) {
  if (CheckKey(typed) != KeyProblem::kNone) return false;
  settings.key_text = std::string(typed);
  return true;
}

unsigned CompressionThreads(int setting) {
  if (setting > 0) return static_cast<unsigned>(setting);
  // hardware_concurrency returns 0 when the count is unknown, so at least one worker is always
  // kept.
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 0 ? processors : 1;
}

}  // namespace common

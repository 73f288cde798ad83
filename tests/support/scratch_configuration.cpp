/*
 * Points XDG_CONFIG_HOME at the scratch folder off Windows, then deletes the INI file and
 * recreates its folder so each test starts without settings.
 */
#include "scratch_configuration.h"

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "common/ini_file.h"
#include "shell/configuration.h"

namespace testing_support {

void UseScratchConfiguration(const TempDir& dir) {
#ifndef _WIN32
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
#else
  (void)dir;
#endif
  files::Remove(common::IniPath());
  std::filesystem::create_directories(std::filesystem::path(common::IniPath()).parent_path());
}

}  // namespace testing_support

/*
 * Finds the configuration file's path from the program's own path, with a fallback under the
 * user's XDG config folder, and creates the folders above a file.
 */
#include "common/ini_file.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/host.h"

namespace common {
namespace {

std::string XdgConfigFile() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::string(home) + "/.config";
  } else {
    base = ".";
  }
  return base + "/brivana/brivana.ini";
}

}  // namespace

// Starts at index 1 so a leading root separator is never made as a folder; each prefix that ends
// just before a separator is created, and failures are ignored.
void CreateParentFolders(const std::string& path) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (host::IsPathSeparator(path[i])) files::MakeDirectory(path.substr(0, i));
  }
}

std::string IniPathFor(const std::string& program_path) {
  std::size_t base = 0;
  for (std::size_t i = program_path.size(); i > 0; --i) {
    if (host::IsPathSeparator(program_path[i - 1])) {
      base = i;
      break;
    }
  }
  std::size_t dot = program_path.rfind('.');
  // A dot before the last separator belongs to a folder, so "/opt/a.b/prog" still falls back to
  // the XDG file.
  if (dot == std::string::npos || dot < base) return XdgConfigFile();
  return program_path.substr(0, dot) + ".INI";
}

std::string IniPath() { return IniPathFor(host::ProgramPath()); }

}  // namespace common

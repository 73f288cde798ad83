#include "shell/configuration.h"

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/host.h"

namespace shell {
namespace {

constexpr std::size_t kTextMax = 259;  // 260-byte buffers

std::string ReadText(const char* key, const std::string& ini) {
  std::string value = host::ProfileGetString(kConfigurationSection, key, "", ini);
  if (value.size() > kTextMax) value.resize(kTextMax);
  return value;
}

int ReadInt(const char* key, int default_value, const std::string& ini) {
  return host::ProfileGetInt(kConfigurationSection, key, default_value, ini);
}

void WriteInt(const char* key, int value, const std::string& ini) {
  host::ProfileWriteString(kConfigurationSection, key, std::to_string(value), ini);
}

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
  if (dot == std::string::npos || dot < base) return XdgConfigFile();
  return program_path.substr(0, dot) + ".INI";
}

std::string IniPath() { return IniPathFor(host::ProgramPath()); }

void ReadConfiguration(common::Settings& s) {
  const std::string ini = IniPath();
  s.destination = ReadText("destination", ini);
  s.viewver = ReadText("viewver", ini);
  s.use_destination = ReadInt("use_destination", s.use_destination, ini);
  s.Install = ReadInt("Install", s.Install, ini);
  s.destroy = ReadInt("destroy", s.destroy, ini);
  s.use_arbo = ReadInt("use_arbo", s.use_arbo, ini);
  s.WIN95 = ReadInt("WIN95", s.WIN95, ini);
  s.recursif = ReadInt("recursif", s.recursif, ini);
  s.taux_compression = ReadInt("taux_compression", s.taux_compression, ini);
  if (s.taux_compression < 1 || s.taux_compression > 9) s.taux_compression = 6;
  s.association = ReadInt("association", 0, ini);
  s.threads = ReadInt("threads", s.threads, ini);
  if (s.threads < 0) s.threads = 0;
}

void WriteConfiguration(const common::Settings& s) {
  const std::string ini = IniPath();
  CreateParentFolders(ini);
  host::ProfileWriteString(kConfigurationSection, "destination", s.destination, ini);
  WriteInt("use_destination", s.use_destination, ini);
  host::ProfileWriteString(kConfigurationSection, "viewver", s.viewver, ini);
  WriteInt("destroy", s.destroy, ini);
  WriteInt("use_arbo", s.use_arbo, ini);
  WriteInt("WIN95", s.WIN95, ini);
  WriteInt("recursif", s.recursif, ini);
  WriteInt("taux_compression", s.taux_compression, ini);
  WriteInt("association", s.association, ini);
  WriteInt("Install", s.Install, ini);
}

void ReadWindowSettings(common::Settings& settings) {
  const std::string ini = IniPath();
  settings.ontop = ReadInt("ontop", 0, ini) != 0 ? 1 : 0;
  settings.zx = ReadInt("ZX", common::kUseDefaultPosition, ini);
  settings.zy = ReadInt("ZY", common::kUseDefaultPosition, ini);
}

void WriteWindowPosition(common::Settings& settings, int client_x, int client_y) {
  const std::string ini = IniPath();
  CreateParentFolders(ini);
  if (client_x > 1000) client_x = 0;
  if (client_y > 800) client_y = 0;
  settings.zx = client_x - 4;
  settings.zy = client_y - 23;
  WriteInt("ZX", settings.zx, ini);
  WriteInt("ZY", settings.zy, ini);
}

void WriteOnTop(common::Settings& settings, int ontop) {
  const std::string ini = IniPath();
  CreateParentFolders(ini);
  settings.ontop = ontop != 0 ? 1 : 0;
  host::ProfileWriteString(kConfigurationSection, "ontop", settings.ontop ? "1" : "0", ini);
}

}  // namespace shell

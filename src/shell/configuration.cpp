/*
 * Moves common::Settings to and from the "configuration" section of the INI file at
 * common::IniPath through the host profile calls. Reads use each field's current value as the
 * default when a key is absent, shorten texts, and pull out-of-range numbers back. Writes create
 * the INI file's parent folders first. The window position and the on-top flag are stored by their
 * own calls, apart from the rest.
 */
#include "shell/configuration.h"

#include <string>

#include "common/ini_file.h"
#include "platform/host.h"

namespace shell {
namespace {

constexpr std::size_t kTextMax = 259;  // 260-byte buffers

std::string ReadText(const char* key, const std::string& ini) {
  std::string value = host::ProfileGetString(kConfigurationSection, key, "", ini);
  // Longer values are cut to 259 characters so they fit a 260-byte buffer with its terminator.
  if (value.size() > kTextMax) value.resize(kTextMax);
  return value;
}

int ReadInt(const char* key, int default_value, const std::string& ini) {
  return host::ProfileGetInt(kConfigurationSection, key, default_value, ini);
}

void WriteInt(const char* key, int value, const std::string& ini) {
  host::ProfileWriteString(kConfigurationSection, key, std::to_string(value), ini);
}

}  // namespace

void ReadConfiguration(common::Settings& s) {
  const std::string ini = common::IniPath();
  s.destination = ReadText("destination", ini);
  s.viewver = ReadText("viewver", ini);
  s.use_destination = ReadInt("use_destination", s.use_destination, ini);
  s.Install = ReadInt("Install", s.Install, ini);
  s.destroy = ReadInt("destroy", s.destroy, ini);
  s.use_arbo = ReadInt("use_arbo", s.use_arbo, ini);
  s.WIN95 = ReadInt("WIN95", s.WIN95, ini);
  s.recursif = ReadInt("recursif", s.recursif, ini);
  s.taux_compression = ReadInt("taux_compression", s.taux_compression, ini);
  // A level outside 1..9 read from the file, such as 0 or 12, becomes 6.
  if (s.taux_compression < 1 || s.taux_compression > 9) s.taux_compression = 6;
  // The default is 0, not the current value, unlike the other integers.
  s.association = ReadInt("association", 0, ini);
  s.threads = ReadInt("threads", s.threads, ini);
  // A negative thread count is stored as 0.
  if (s.threads < 0) s.threads = 0;
}

void WriteConfiguration(const common::Settings& s) {
  const std::string ini = common::IniPath();
  common::CreateParentFolders(ini);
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
  const std::string ini = common::IniPath();
  settings.ontop = ReadInt("ontop", 0, ini) != 0 ? 1 : 0;
  settings.zx = ReadInt("ZX", common::kUseDefaultPosition, ini);
  settings.zy = ReadInt("ZY", common::kUseDefaultPosition, ini);
}

void WriteWindowPosition(common::Settings& settings, int client_x, int client_y) {
  const std::string ini = common::IniPath();
  common::CreateParentFolders(ini);
  // A large x such as 1200 counts as 0 and is stored as -4; for x 300 and y 200 the stored pair is
  // (296, 177).
  if (client_x > 1000) client_x = 0;
  if (client_y > 800) client_y = 0;
  settings.zx = client_x - 4;
  settings.zy = client_y - 23;
  WriteInt("ZX", settings.zx, ini);
  WriteInt("ZY", settings.zy, ini);
}

void WriteOnTop(common::Settings& settings, int ontop) {
  const std::string ini = common::IniPath();
  common::CreateParentFolders(ini);
  settings.ontop = ontop != 0 ? 1 : 0;
  // Written as the text "1" or "0", which ReadWindowSettings reads back as an integer.
  host::ProfileWriteString(kConfigurationSection, "ontop", settings.ontop ? "1" : "0", ini);
}

}  // namespace shell

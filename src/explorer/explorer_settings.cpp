/*
 * Loads and saves the explorer's section of the configuration file, one key per setting. Reading
 * keeps each value already in the structure as the default for a missing key; writing creates the
 * file's folders first, then stores every value, with numbers written as decimal text.
 */
#include "explorer/explorer_settings.h"

#include "common/ini_file.h"
#include "platform/host.h"

namespace explorer {

namespace {

int ReadInt(const char* key, int current, const std::string& ini) {
  return host::ProfileGetInt(kExplorerSection, key, current, ini);
}

void WriteInt(const char* key, int value, const std::string& ini) {
  host::ProfileWriteString(kExplorerSection, key, std::to_string(value), ini);
}

}  // namespace

void ReadExplorerSettings(ExplorerSettings& s) {
  const std::string ini = common::IniPath();
  s.destination = host::ProfileGetString(kExplorerSection, "destination", s.destination, ini);
  s.small = ReadInt("small", s.small, ini);
  s.top = ReadInt("X", s.top, ini);
  s.height = ReadInt("Y", s.height, ini);
  s.width = ReadInt("R", s.width, ini);
  s.left = ReadInt("L", s.left, ini);
}

void WriteExplorerSettings(const ExplorerSettings& s) {
  const std::string ini = common::IniPath();
  // Creates the file's folders first, so writing the first key can create the file when its folder
  // does not exist yet.
  common::CreateParentFolders(ini);
  host::ProfileWriteString(kExplorerSection, "destination", s.destination, ini);
  WriteInt("small", s.small, ini);
  WriteInt("X", s.top, ini);
  WriteInt("Y", s.height, ini);
  WriteInt("R", s.width, ini);
  WriteInt("L", s.left, ini);
}

}  // namespace explorer

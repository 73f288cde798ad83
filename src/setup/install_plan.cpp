/*
 * Holds the installer's rules on strings. It builds the install folder from the Windows
 * directory's drive root, and it cuts the program name off a command line using a fixed set of
 * blank characters.
 */
#include "setup/install_plan.h"

namespace setup {

std::string TargetDirectory(std::string_view windows_directory) {
  // A bounded copy of at most three characters, always terminated.
  constexpr std::size_t kRootLength = 3;
  // "C:\WINDOWS" gives "C:\Brivana", and a shorter input is kept whole.
  return std::string(windows_directory.substr(0, kRootLength)) + kTargetFolder;
}

bool my_isspace(char c) {
  // The same six characters std::isspace accepts in the C locale, without depending on the current
  // locale.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string SkipProgramName(std::string_view command_line) {
  // "setup.exe   /q" gives "/q"; a line with only the name gives an empty string.
  std::size_t i = 0;
  while (i < command_line.size() && !my_isspace(command_line[i])) ++i;
  while (i < command_line.size() && my_isspace(command_line[i])) ++i;
  return std::string(command_line.substr(i));
}

}  // namespace setup

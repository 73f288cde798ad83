// What the installer copies and where: portable rules, tested natively and under Wine.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace setup {

// The product files, in the order they are copied. The program links its runtime
// statically, so no runtime library (nor its help file) is shipped: only its licence text.
inline constexpr std::array<const char*, 11> kProductFiles = {
    "brivana.exe",  "file_id.diz",   "brivana.hlp", "brivana.ini",
    "brivana.inf",  "install.txt",   "licence_runtime.txt",
    "Bexplore.hlp", "logo.bmp",      "logoanim.gif", "setup.exe",
};

inline constexpr const char* kTargetFolder = "Brivana";

// The target directory: the first three characters of the Windows directory (its drive
// root, such as "C:\") followed by "Brivana".
std::string TargetDirectory(std::string_view windows_directory);

// The blank characters that end the program name on the command line.
bool my_isspace(char c);

// The command line without the program name and the blanks after it.
std::string SkipProgramName(std::string_view command_line);

}  // namespace setup

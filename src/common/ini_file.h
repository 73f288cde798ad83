// Where the configuration file is: the drop zone's, the explorer's and the setup's sections
// all live in it.
#pragma once

#include <string>

namespace common {

// The INI path: the program path with everything from the '.' of its file name replaced by
// ".INI". A program name without '.' (the Linux console program) keeps its file in
// $XDG_CONFIG_HOME/brivana/brivana.ini (default ~/.config/brivana/brivana.ini).
std::string IniPath();
std::string IniPathFor(const std::string& program_path);

// Creates the folders above a file, ignoring failures (a write then fails quietly).
void CreateParentFolders(const std::string& path);

}  // namespace common

// The explorer's own settings: its section "brivanaexplorer" of the configuration file, read
// into a value that the face running the explorer owns and writes back when it ends.
#pragma once

#include <string>

namespace explorer {

inline constexpr const char* kExplorerSection = "brivanaexplorer";

struct ExplorerSettings {
  std::string destination;  // where extractions go
  int small = 0;            // view mode: 1 small icons
  int left = 0, top = 0, width = 0, height = 0;  // "L", "X", "R", "Y"
};

// Reads the section with the current values as defaults.
void ReadExplorerSettings(ExplorerSettings& s);
// Writes the section: "destination", "small", "X", "Y", "R", "L".
void WriteExplorerSettings(const ExplorerSettings& s);

}  // namespace explorer

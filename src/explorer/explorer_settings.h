// The explorer's own settings: its section "brivanaexplorer" of the configuration file and
// the switches the archive engines read while they extract or add.
#pragma once

#include <string>

namespace explorer {

inline constexpr const char* kExplorerSection = "brivanaexplorer";

struct ExplorerSettings {
  std::string destination;  // where extractions go
  int small = 0;            // view mode: 1 small icons
  int left = 0, top = 0, width = 0, height = 0;  // "L", "X", "R", "Y"
};

extern ExplorerSettings explorer_settings;

// Reads the section with the current values as defaults.
void ReadExplorerSettings();
// Writes the section: "destination", "small", "X", "Y", "R", "L".
void WriteExplorerSettings();

}  // namespace explorer

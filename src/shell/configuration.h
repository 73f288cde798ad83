// The configuration file: section "configuration" of the INI file next to the program.
#pragma once

#include <string>

#include "common/settings.h"

namespace shell {

inline constexpr const char* kConfigurationSection = "configuration";

// Reads the section into `settings`, whose other values stay.
void ReadConfiguration(common::Settings& settings);
void WriteConfiguration(const common::Settings& settings);

// The drop zone's window position and always-on-top state.
void ReadWindowSettings(common::Settings& settings);
// Stores a move to client origin (x, y): x over 1000 and y over 800 count as 0; the stored
// values are the outer corner (x - 4, y - 23).
void WriteWindowPosition(common::Settings& settings, int client_x, int client_y);
void WriteOnTop(common::Settings& settings, int ontop);

}  // namespace shell

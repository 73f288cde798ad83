// What one explorer's commands work with beside its model: made by the face that runs the
// explorer (the explorer window, a console command) and handed to each command, so that two
// explorers (or a test and the next) never share a destination, a work folder or a switch.
#pragma once

#include <string>

#include "common/settings.h"
#include "explorer/archive_settings.h"
#include "explorer/work_folder.h"

namespace explorer {

// The decompressed copy written to the temporary directory for an archive on a removable
// drive; deleted when replaced and when the explorer closes.
struct OpenState {
  std::string decompressed_copy;
  // Decompress into the temporary directory as for a removable drive, whatever the drive:
  // the console's -l and -x leave nothing behind, and tests reach the removable-drive path.
  bool decompress_to_temporary = false;
};

struct CommandState {
  common::Settings settings;   // the settings the explorer was started with
  std::string destination;     // where extractions go
  WorkFolder work_folder;      // the files this explorer writes for its own use
  std::string clipboard_copy;  // the last file put on the clipboard
  ArchiveSettings archive_settings;
  OpenState open_state;
};

}  // namespace explorer

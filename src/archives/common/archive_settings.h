// The settings the explorer sets and the archive engines read while they extract or add.
#pragma once

namespace archives {

struct ArchiveSettings {
  // Extraction recreates the directories stored in the entry names; off: every file lands
  // directly in the current directory.
  bool extract_keep_directories = true;
  // A file added to a TAR archive keeps its directory path in the entry name.
  bool save_directory_info = true;
  // A file added to a TAR archive keeps its drive; TAR extraction then keeps drives too.
  bool save_drive_info = false;
};

extern ArchiveSettings archive_settings;

void ResetArchiveSettings();

}  // namespace archives

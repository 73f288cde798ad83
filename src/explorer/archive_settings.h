// The explorer's archive switches: it builds each extraction's and each add's options from
// them (the readers take those options and read no setting).
#pragma once

namespace explorer {

struct ArchiveSettings {
  // Extraction recreates the directories stored in the entry names; off: every file lands
  // directly in the destination.
  bool extract_keep_directories = true;
  // A file added to a TAR archive keeps its directory path in the entry name.
  bool save_directory_info = true;
  // A file added to a TAR archive keeps its drive; TAR extraction then keeps drives too.
  bool save_drive_info = false;
};

}  // namespace explorer

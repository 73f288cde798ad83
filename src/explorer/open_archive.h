// Opening an archive in the explorer: its kind by content or extension, joining split sets
// and decompressing compressed archives first.
#pragma once

#include <string>

#include "explorer/model.h"

namespace explorer {

// The decompressed copy written to the temporary directory for an archive on a removable
// drive; deleted when replaced and when the explorer closes.
struct OpenState {
  std::string decompressed_copy;
  // Decompress into the temporary directory as for a removable drive, whatever the drive:
  // the console's -l and -x leave nothing behind, and tests reach the removable-drive path.
  bool decompress_to_temporary = false;
};
extern OpenState open_state;

// Resolves the kind of `path` (joining a split set, decompressing), sets the model's archive
// path, kind and columns. True when the kind is known. The path is made a full path first,
// so that the extractions, which change the current directory, still find the archive.
bool OpenArchive(Model& m, const std::string& path);

// Deletes the decompressed copy, if any.
void DeleteDecompressedCopy();

}  // namespace explorer

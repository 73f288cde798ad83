// The files of a dropped folder, listed before any of them is treated: so that the outputs
// that a walk makes are never walked in turn, and so that the files can be handed to several
// treatments at once.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace treatment {

struct FolderTree {
  std::vector<std::string> files;  // every entry that is not a folder, in the walk's order
  struct Folder {
    std::string path;
    files::FileStatus status;  // as listed, to be put back once its files are treated
  };
  std::vector<Folder> folders;  // the folder and those below it, each after its contents
  bool failed = false;          // a folder could not be listed, or a path was too long
};

// Walks `root`, a folder, and those below it. A symbolic link to a folder is not walked: it
// would treat the same files twice (a compression undone by the walk of the real folder) or
// never end (a link to a folder above it). Stops early when an interrupt is received.
FolderTree ListFolderTree(const std::string& root, const files::FileStatus& root_status);

// Once the files are treated: each folder gets back the times it was listed with, which the
// outputs made in it have changed.
void RestoreFolderTimes(const FolderTree& tree);

}  // namespace treatment

// The files of a dropped folder, listed before any of them is treated: so that the outputs
// that a walk makes are never walked in turn, and so that the files can be handed to several
// treatments at once. A file is kept as its folder's number and its own name, which is short
// enough to need no allocation of its own: a tree of thousands of files costs little.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace treatment {

class FolderTree {
 public:
  // Walks `root`, a folder, and those below it. A symbolic link to a folder is not walked: it
  // would treat the same files twice (a compression undone by the walk of the real folder) or
  // never end (a link to a folder above it). Stops early when an interrupt is received.
  FolderTree(const std::string& root, const files::FileStatus& root_status);

  // A folder could not be listed, or a path was too long.
  bool failed() const { return failed_; }
  std::size_t file_count() const { return files_.size(); }
  // The path of every entry that is not a folder, in the walk's order.
  std::string FilePath(std::size_t index) const;

  // Once the files are treated: each folder gets back the times it was listed with, which
  // the outputs made in it have changed.
  void RestoreFolderTimes() const;

 private:
  struct Folder {
    std::string path;
    files::FileStatus status;
    bool add_separator;  // between the path and a name (not after a root or a drive)
  };
  struct File {
    std::uint32_t folder;
    std::string name;
  };
  void ListInto(const std::string& dir, const files::FileStatus& status);

  std::vector<Folder> folders_;  // the root and those below it, each after its contents
  std::vector<File> files_;
  bool failed_ = false;
};

}  // namespace treatment

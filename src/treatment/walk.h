// The files of a dropped folder, in the walk's order. A folder is listed whole before any of
// its files is treated, so that the outputs made beside their inputs are never walked in turn;
// when the outputs go elsewhere (a destination, which may lie inside the folder), the whole
// tree is listed first. Listing a folder only when the walk reaches it lets the treatments
// begin at once, and keeps only the folders on the way down. A file listed ahead is kept as
// its folder's number and its own name, which is short enough to need no allocation: a tree
// of thousands of files costs little.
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
  // Walks `root`, a folder, and those below it; with `list_all_first`, lists every folder
  // before giving the first file. A symbolic link to a folder is not walked: it would treat
  // the same files twice (a compression undone by the walk of the real folder) or never end
  // (a link to a folder above it). Stops early when an interrupt is received.
  FolderTree(const std::string& root, const files::FileStatus& root_status, bool list_all_first);

  struct WalkedFile {
    std::string path;
    std::int64_t size = -1;  // as listed; -1 when it could not be looked at
  };
  // The next entry that is not a folder; nothing once the walk is over.
  std::optional<WalkedFile> NextFile();

  // A folder could not be listed, or a path was too long (known once the walk is over).
  bool failed() const { return failed_; }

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
    std::int64_t size;
  };
  // A folder on the way down, with its entries not yet walked.
  struct Open {
    std::uint32_t folder;
    std::vector<std::string> entries;
    std::size_t next = 0;
  };

  void Enter(const std::string& dir, const files::FileStatus& status);
  std::optional<File> WalkToNextFile();
  std::string PathOf(const File& file) const;

  std::vector<Folder> folders_;  // every folder entered, each before those below it
  std::vector<Open> way_down_;
  std::vector<File> listed_;     // with `list_all_first`: every file, in the walk's order
  std::size_t next_listed_ = 0;
  bool failed_ = false;
};

}  // namespace treatment

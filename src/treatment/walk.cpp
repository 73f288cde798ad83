#include "treatment/walk.h"

#include "platform/host.h"
#include "platform/interrupt.h"

namespace treatment {
namespace {

// The longest path a walk goes into: the old systems' limit, less the terminator.
constexpr std::size_t kMaxWalkedPath = 258;

void ListInto(const std::string& dir, const files::FileStatus& status, FolderTree& tree) {
  std::vector<std::string> entries;
  if (!files::ListDirectory(dir, entries)) {
    tree.failed = true;
    return;
  }
  const bool needs_separator =
      !dir.empty() && !host::IsPathSeparator(dir.back()) && dir.back() != ':';
  for (const std::string& entry : entries) {
    if (interrupt::Received() != 0) return;
    if (dir.size() + entry.size() + 1 > kMaxWalkedPath) {
      tree.failed = true;
      continue;
    }
    const std::string path = needs_separator ? dir + host::PathSeparator() + entry : dir + entry;
    files::FileStatus entry_status;
    if (files::IsDirectory(path) && files::Stat(path, entry_status)) {
      if (!files::IsSymbolicLink(path)) ListInto(path, entry_status, tree);
      continue;
    }
    tree.files.push_back(path);
  }
  tree.folders.push_back({dir, status});
}

}  // namespace

FolderTree ListFolderTree(const std::string& root, const files::FileStatus& root_status) {
  FolderTree tree;
  ListInto(root, root_status, tree);
  return tree;
}

void RestoreFolderTimes(const FolderTree& tree) {
  for (const FolderTree::Folder& folder : tree.folders) {
    if (host::SetFileTimes(folder.path, folder.status.access_time, folder.status.modify_time))
      host::FixCreationTime(folder.path);
  }
}

}  // namespace treatment

#include "treatment/walk.h"

#include "platform/host.h"
#include "platform/interrupt.h"

namespace treatment {
namespace {

// The longest path a walk goes into: the old systems' limit, less the terminator.
constexpr std::size_t kMaxWalkedPath = 258;

}  // namespace

FolderTree::FolderTree(const std::string& root, const files::FileStatus& root_status) {
  ListInto(root, root_status);
}

void FolderTree::ListInto(const std::string& dir, const files::FileStatus& status) {
  std::vector<std::string> entries;
  if (!files::ListDirectory(dir, entries)) {
    failed_ = true;
    return;
  }
  const bool needs_separator =
      !dir.empty() && !host::IsPathSeparator(dir.back()) && dir.back() != ':';
  const auto folder = static_cast<std::uint32_t>(folders_.size());
  folders_.push_back({dir, status, needs_separator});
  const std::string prefix = needs_separator ? dir + host::PathSeparator() : dir;
  for (std::string& entry : entries) {
    if (interrupt::Received() != 0) return;
    if (dir.size() + entry.size() + 1 > kMaxWalkedPath) {
      failed_ = true;
      continue;
    }
    const std::string path = prefix + entry;
    files::FileStatus entry_status;
    if (files::IsDirectory(path) && files::Stat(path, entry_status)) {
      if (!files::IsSymbolicLink(path)) ListInto(path, entry_status);
      continue;
    }
    files_.push_back({folder, std::move(entry)});
  }
}

std::string FolderTree::FilePath(std::size_t index) const {
  const File& file = files_[index];
  const Folder& folder = folders_[file.folder];
  return folder.add_separator ? folder.path + host::PathSeparator() + file.name
                              : folder.path + file.name;
}

void FolderTree::RestoreFolderTimes() const {
  // Backwards: every folder after those below it.
  for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
    if (host::SetFileTimes(folder->path, folder->status.access_time, folder->status.modify_time))
      host::FixCreationTime(folder->path);
  }
}

}  // namespace treatment

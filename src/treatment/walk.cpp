/*
 * Lists and walks a folder tree depth first, one file at a time. Enter lists a folder whole,
 * records it in folders_ and pushes it on way_down_; WalkToNextFile takes entries from the deepest
 * open folder, drops folders once emptied and enters subfolders as it meets them. NextFile either
 * replays listed_, filled by the constructor's full walk, or walks lazily.
 */
#include "treatment/walk.h"

#include "platform/host.h"
#include "platform/interrupt.h"

namespace treatment {
namespace {

// The longest path a walk goes into: the old systems' limit, less the terminator.
constexpr std::size_t kMaxWalkedPath = 258;

}  // namespace

FolderTree::FolderTree(const std::string& root, const files::FileStatus& root_status,
                       bool list_all_first) {
  Enter(root, root_status);
  if (!list_all_first) return;
  while (std::optional<File> file = WalkToNextFile()) listed_.push_back(std::move(*file));
}

void FolderTree::Enter(const std::string& dir, const files::FileStatus& status) {
  Open open;
  if (!files::ListDirectory(dir, open.entries)) {
    failed_ = true;
    return;
  }
  const bool needs_separator =
      !dir.empty() && !host::IsPathSeparator(dir.back()) && dir.back() != ':';
  open.folder = static_cast<std::uint32_t>(folders_.size());
  folders_.push_back({dir, status, needs_separator});
  way_down_.push_back(std::move(open));
}

std::optional<FolderTree::File> FolderTree::WalkToNextFile() {
  while (!way_down_.empty()) {
    if (interrupt::Received() != 0) return std::nullopt;
    Open& open = way_down_.back();
    if (open.next == open.entries.size()) {
      way_down_.pop_back();
      continue;
    }
    File file{open.folder, std::move(open.entries[open.next++]), -1};
    const Folder& folder = folders_[file.folder];
    // The 1 counts the separator: a 250-character folder and an 8-character name make 259, over
    // the limit, so the entry is skipped and the walk goes on.
    if (folder.path.size() + file.name.size() + 1 > kMaxWalkedPath) {
      failed_ = true;
      continue;
    }
    const std::string path = PathOf(file);
    files::FileStatus entry_status;
    // When the entry can't be looked at, it is still returned as a file, with size -1.
    if (files::Stat(path, entry_status)) {
      if (entry_status.is_directory) {
        // Enter pushes onto way_down_, which may move the vector and leave `open` dangling;
        // continuing re-reads back(), so the new folder is walked first.
        if (!files::IsSymbolicLink(path)) Enter(path, entry_status);
        continue;
      }
      file.size = entry_status.size;
    }
    return file;
  }
  return std::nullopt;
}

std::optional<FolderTree::WalkedFile> FolderTree::NextFile() {
  const File* file = nullptr;
  std::optional<File> walked;
  if (next_listed_ < listed_.size()) {
    file = &listed_[next_listed_++];
  } else if (listed_.empty() && (walked = WalkToNextFile())) {
    file = &*walked;
  }
  if (file == nullptr) return std::nullopt;
  return WalkedFile{PathOf(*file), file->size};
}

std::string FolderTree::PathOf(const File& file) const {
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

#include "platform/staged_file.h"

#include <cerrno>

#include "platform/files.h"
#include "platform/host.h"

namespace files {
namespace {

// Short enough for the oldest file systems' 8.3 names, even once numbered ("~brv~12.tmp").
constexpr const char* kStagingName = "~brv.tmp";

}  // namespace

std::string StagingPathBeside(const std::string& target) {
  std::size_t cut = std::string::npos;
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (host::IsPathSeparator(target[i]) || (i == 1 && target[i] == ':')) cut = i;
  }
  if (cut == std::string::npos) return kStagingName;
  return target.substr(0, cut + 1) + kStagingName;
}

int StagedFile::Create(const std::string& target, int mode) {
  Abandon();
  target_ = target;
  const int fd = CreateUnique(StagingPathBeside(target), mode, path_);
  if (fd < 0) path_.clear();
  return fd;
}

StagedFile::CommitResult StagedFile::CommitAs(bool durable, bool replace) {
  if (path_.empty()) return CommitResult::kFailed;
  if (durable && !FlushFile(path_)) return CommitResult::kFailed;
  if (!(replace ? Rename(path_, target_) : RenameNoReplace(path_, target_)))
    return !replace && errno == EEXIST ? CommitResult::kNameTaken : CommitResult::kFailed;
  path_.clear();
  // The new name must reach the disk before anything that relies on it (the input's
  // deletion) happens.
  return !durable || FlushFolderOf(target_) ? CommitResult::kDone : CommitResult::kFailed;
}

void StagedFile::Abandon() {
  if (path_.empty()) return;
  Remove(path_);
  path_.clear();
}

}  // namespace files

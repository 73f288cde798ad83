/*
 * Creates the folders a member's target needs, and treats a directory entry whose name reduces to
 * nothing as naming the destination.
 */
#include "archives/common/member_folders.h"

#include "platform/files.h"
#include "platform/host.h"

namespace archives {

void CreateFoldersOnPath(const std::string& path, bool including_last) {
  // Starting at index 1 skips a leading separator, so "/x" never asks for a folder with an empty
  // name, and each prefix is made from the top down.
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (!host::IsPathSeparator(path[i])) continue;
    const std::string folder = path.substr(0, i);
    if (!files::IsDirectory(folder)) files::MakeDirectory(folder);
  }
  if (including_last && !path.empty() && !files::IsDirectory(path)) files::MakeDirectory(path);
}

bool NamesTheDestination(safe_name::Refusal refusal, bool directory_entry) {
  return directory_entry && refusal == safe_name::Refusal::kEmpty;
}

void CreateDestination(const ExtractOptions& options) {
  CreateFoldersOnPath(options.destination, true);
}

}  // namespace archives

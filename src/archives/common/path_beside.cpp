/*
 * Finds the last separator in the archive path and puts the name right after it.
 */
#include "archives/common/path_beside.h"

#include "platform/host.h"

namespace archives {

std::string PathBeside(const std::string& archive_path, const std::string& name) {
  std::size_t cut = std::string::npos;
  for (std::size_t i = 0; i < archive_path.size(); ++i) {
    if (host::IsPathSeparator(archive_path[i])) cut = i;
  }
  if (cut == std::string::npos) return name;
  // "dir/a.zip" and "tmp" give "dir/tmp", and the separator itself is kept.
  return archive_path.substr(0, cut + 1) + name;
}

}  // namespace archives

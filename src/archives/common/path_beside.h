// Where a rewrite puts the new copy of an archive: in the archive's own folder, so that the
// rename that replaces the archive stays on one file system and is atomic.
#pragma once

#include <string>

namespace archives {

// The file `name` in the folder of `archive_path` (the current directory when the path
// names no folder).
std::string PathBeside(const std::string& archive_path, const std::string& name);

}  // namespace archives

/*
 * Path makes the folder on first use and keeps its name in path_, so later calls return the same
 * string. Remove deletes it and clears path_, so the next Path makes a new one.
 */
#include "explorer/work_folder.h"

#include <filesystem>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/temporary.h"

namespace explorer {
namespace {

constexpr const char* kWorkFolderName = "brivana";

}  // namespace

const std::string& WorkFolder::Path() {
  if (!path_.empty()) return path_;
  std::string made;
  // MakeUniqueDirectory tries numbered names while the name is taken. If it fails, path_ stays
  // empty and the next call tries again.
  if (files::MakeUniqueDirectory(temporary::TemporaryDirectory() + kWorkFolderName, made))
    path_ = made + host::PathSeparator();
  return path_;
}

void WorkFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  path_.clear();
}

}  // namespace explorer

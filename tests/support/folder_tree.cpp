#include "folder_tree.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/host.h"

namespace testing_support {
namespace {

void Walk(const std::string& folder, const std::string& relative, std::vector<std::string>& out) {
  std::vector<std::string> names;
  if (!files::ListDirectory(folder, names)) return;
  for (const std::string& name : names) {
    const std::string path = folder + host::PathSeparator() + name;
    // A link is listed as itself: a link to a folder above would never end.
    if (files::IsDirectory(path) && !files::IsSymbolicLink(path)) {
      out.push_back(relative + name + "/");
      Walk(path, relative + name + "/", out);
    } else {
      out.push_back(relative + name);
    }
  }
}

}  // namespace

std::vector<std::string> ListTree(const std::string& folder) {
  std::vector<std::string> out;
  Walk(folder, "", out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace testing_support

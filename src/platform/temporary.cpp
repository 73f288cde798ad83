/*
 * Gives the temporary folder and joins paths. TemporaryDirectory uses the host's temporary path,
 * or a fixed fallback folder that it creates, and always adds a trailing separator. JoinPath then
 * builds the names inside it.
 */
#include "platform/temporary.h"

#include "platform/files.h"
#include "platform/host.h"

namespace temporary {
namespace {

constexpr const char* kFallbackDirectory = "c:\\brivanatemp";

}  // namespace

std::string TemporaryDirectory() {
  std::string directory = host::TempDirectory();
  if (directory.empty()) {
    files::MakeDirectory(kFallbackDirectory);
    directory = kFallbackDirectory;
  }
  // The host path already ends in a backslash, so this step matters for the fallback:
  // "c:\brivanatemp" becomes "c:\brivanatemp\".
  if (!host::IsPathSeparator(directory.back())) directory += host::PathSeparator();
  return directory;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  // An empty directory leaves the name unchanged, as a relative path.
  if (directory.empty()) return name;
  if (host::IsPathSeparator(directory.back())) return directory + name;
  return directory + host::PathSeparator() + name;
}

}  // namespace temporary

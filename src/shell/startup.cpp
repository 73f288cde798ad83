/*
 * Turns the raw command line into one path and decides from it, before any window exists, what
 * this process becomes. With no drop zone running it becomes the drop zone. With one running, an
 * empty path means there is nothing to hand over, an archive path makes it the explorer, and any
 * other path is forwarded. IsArchiveCommandLine may lower-case the path's extension, and the
 * caller sees that changed path after DecideRole.
 */
#include "shell/startup.h"

#include <array>
#include <cctype>
#include <string_view>

#include "archives/classify.h"

namespace shell {
namespace {

constexpr std::array<std::string_view, 4> kArchiveExtensions = {".tgz", ".zip", ".arj", ".tar"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string CommandLinePath(const std::string& command_line) {
  std::size_t first = 0;
  std::size_t last = command_line.size();
  while (first < last && IsBlank(command_line[first])) ++first;
  while (last > first && IsBlank(command_line[last - 1])) --last;
  // Only one pair is stripped, and only when both ends carry a quote: `  "C:\x y.zip" ` becomes
  // `C:\x y.zip`, while a lone `"` stays as it is.
  if (last - first >= 2 && command_line[first] == '"' && command_line[last - 1] == '"') {
    ++first;
    --last;
  }
  return command_line.substr(first, last - first);
}

bool IsArchiveCommandLine(std::string& path) {
  if (path == kExplorerRequest) return true;
  // The file's first bytes are checked before its name, so a ZIP or ARJ file with any extension,
  // or none, still opens in the explorer.
  const std::string_view magic = archives::ClassifyByMagic(path);
  if (magic == ".zip" || magic == ".arj") return true;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  // Only the text from the last dot on is lower-cased, so "Notes.TAR" becomes "Notes.tar" and
  // matches; the rest of the path keeps its case.
  for (std::size_t i = dot; i < path.size(); ++i) {
    path[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[i])));
  }
  const std::string_view extension(path.data() + dot, path.size() - dot);
  for (std::string_view archive : kArchiveExtensions) {
    if (extension == archive) return true;
  }
  return false;
}

Role DecideRole(bool drop_zone_running, std::string& path) {
  if (!drop_zone_running) return Role::kDropZone;
  if (path.empty()) return Role::kAlreadyRunning;
  return IsArchiveCommandLine(path) ? Role::kExplorer : Role::kForwarder;
}

}  // namespace shell

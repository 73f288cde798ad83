/*
 * Decides whether an output lands on its input's drive, either by drive letters or by comparing
 * devices.
 */
#include "common/same_drive.h"

#include <cctype>

#include "platform/files.h"
#include "platform/host.h"

namespace common {
namespace {

bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

}  // namespace

bool SameDrive(const std::string& input, const std::string& output) {
  // Letters compare without regard to case, so "c:\a" and "C:\b" are on the same drive.
  if (HasDriveLetter(input) && HasDriveLetter(output))
    return std::tolower(static_cast<unsigned char>(input[0])) ==
           std::tolower(static_cast<unsigned char>(output[0]));
  // Cuts the output back to its folder and keeps the trailing separator; a bare file name means
  // the current folder.
  std::size_t cut = output.size();
  while (cut > 0 && !host::IsPathSeparator(output[cut - 1])) --cut;
  const std::string directory = cut == 0 ? "." : output.substr(0, cut);
  files::FileStatus in;
  files::FileStatus out;
  if (!files::Stat(input, in) || !files::Stat(directory, out)) return true;
  return in.device == out.device;
}

}  // namespace common

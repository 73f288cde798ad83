// The drop zone's entry: explorer, split join, or a treatment in the chosen direction, and
// the follow-up action after a restore.
#include <cctype>
#include <filesystem>

#include "platform/files.h"
#include "platform/host.h"
#include "shell/settings.h"
#include "split/piece_header.h"
#include "split/split.h"
#include "treatment/classify.h"
#include "treatment/driver.h"

namespace treatment {
namespace {

constexpr const char* kCompressTitle = "ZIP ";
constexpr const char* kRestoreTitle = "UNZIP ";
constexpr const char* kJoinLine = "JOIN :";

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Lower-cases the extension in place, unless that would name another file (a file system
// that tells case apart).
void LowerExtensionInPlace(std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return;
  std::string lowered = path.substr(0, dot) + LowerExtension(path);
  if (lowered == path) return;
  files::FileStatus original;
  files::FileStatus changed;
  const bool original_exists = files::Stat(path, original);
  if (original_exists && !(files::Stat(lowered, changed) && original.inode == changed.inode &&
                           original.device == changed.device))
    return;
  path = lowered;
}

bool IsArchiveExtension(const std::string& extension) {
  return extension == ".zip" || extension == ".arj" || extension == ".tgz" || extension == ".tar";
}

// A set joined from a dropped piece goes beside the pieces, or into the destination.
std::string JoinFolder(const std::string& piece) {
  const shell::Settings& settings = shell::settings;
  if ((settings.use_destination & 1) == 0) return std::string(split::DirectoryPart(piece));
  std::error_code ec;
  std::filesystem::create_directories(settings.destination, ec);
  return settings.destination;
}

int OpenInExplorer(const std::string& path) {
  if (driver.open_in_explorer != nullptr) return driver.open_in_explorer(path);
  const std::string program =
      driver.explorer_program.empty() ? host::ProgramPath() : driver.explorer_program;
  host::StartProgram(host::ProgramCommandLine(program, path));
  return 1;
}

void FollowUp(const std::string& output) {
  switch (shell::settings.association) {
    case 1:
      host::RunShellVerb("open", output);
      break;
    case 2:
      host::StartProgram(host::ProgramCommandLine(shell::settings.viewver, output));
      break;
    default:
      break;
  }
}

}  // namespace

bool IsArchivePath(const std::string& path) {
  const std::string_view kind = ClassifyByMagic(path);
  return kind == ".zip" || kind == ".arj" || IsArchiveExtension(LowerExtension(path));
}

int DispatchDroppedPath(std::string& path) {
  if (driver.busy) return 0;
  const DropRun drop;
  std::string kind(ClassifyByMagic(path));
  if (kind == ".spt") {
    // A split piece: the set is joined first and the joined file goes on from here; a joined
    // file that is not an archive or a compressed file is left as it is.
    const split::Joined joined = split::UnsplitFile(path, JoinFolder(path));
    if (!joined.complete) {
      driver.any_error = true;
      return 0;
    }
    StartLog();
    host::LogAdd(kJoinLine + path);
    host::LogAdd(kToLine + joined.path);
    path = joined.path;
    kind = joined.type;
    if (kind != ".zip" && kind != ".arj" && kind != ".tar" && !IsCompressedKind(kind)) return 0;
    if (kind == ".tar") kind.clear();
  }
  if (kind == ".zip" || kind == ".arj") return OpenInExplorer(path);
  LowerExtensionInPlace(path);
  if (IsArchiveExtension(LowerExtension(path))) return OpenInExplorer(path);

  const int choice = shell::settings.method_choice;
  const bool compress = choice == 1 || (kind.empty() && choice != -1);
  const std::string saved_title = host::GetMainTitle();
  host::SetMainTitle(std::string(compress ? kCompressTitle : kRestoreTitle) + path);
  driver.busy = true;
  std::string output =
      RunTreatment(path, compress ? kModeCompress : kModeRestore, shell::settings.taux_compression,
                   shell::settings.recursif, choice != 0 ? 1 : 0);
  driver.busy = false;
  host::SetMainTitle(saved_title);
  if (compress) return 1;

  LowerExtensionInPlace(output);
  if (LowerExtension(output) == ".tar" && files::Exists(output) && !files::IsDirectory(output))
    return OpenInExplorer(output);
  if (files::Exists(output) && !files::IsDirectory(output)) FollowUp(output);
  return 1;
}

}  // namespace treatment

#include "explorer/open_archive.h"

#include <cctype>

#include "archives/classify.h"
#include "archives/formats.h"
#include "explorer/engines.h"
#include "platform/files.h"
#include "platform/host.h"
#include "split/split.h"
#include "treatment/run.h"

namespace explorer {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The type by content, else the text from the path's last '.'; empty when there is neither.
std::string TypeOf(const std::string& path) {
  std::string type(archives::ClassifyByMagic(path));
  if (type.empty()) {
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos) type = path.substr(dot);
  }
  return Lower(type);
}

int KindOfType(const std::string& type) {
  if (type == ".exe") return kKindExe;
  const archives::ArchiveFormat* format = archives::FormatOfExtension(type);
  return format != nullptr ? static_cast<int>(format->id) : kKindNone;
}

// Restores the compressed archive `path` as a restore of the drop zone would, into `folder`
// (empty: beside it); `force` replaces a file of the output's name without asking. Returns
// the written file's name; `declined` tells that the user kept a file of that name.
std::string RestoreArchive(const common::Settings& settings, const std::string& path,
                           const std::string& folder, int force, bool& declined) {
  treatment::Options options = treatment::OptionsOf(settings, treatment::kModeRestore,
                                                    settings.taux_compression, 0, force);
  options.method_choice = -1;
  if (!folder.empty()) {
    options.place = treatment::Options::Place::kDestination;
    options.destination = folder.substr(0, folder.size() - 1);
    options.destroy_input = false;
  }
  common::HostDialogue dialogue;
  const treatment::RunOutcome outcome = treatment::RunTreatment(options, dialogue, path);
  declined = outcome.totals.any_declined;
  return outcome.output_name;
}

// Decompresses a compressed archive; returns the written file's name. An archive on a fixed
// disk is restored beside itself, asking before a file of the restored name is replaced; an
// archive on any other drive, or whose restored name the user keeps, is restored into the
// explorer's work folder, where nothing can be replaced.
std::string Decompress(CommandState& commands, const std::string& path) {
  OpenState& open_state = commands.open_state;
  const bool removable =
      open_state.decompress_to_temporary || host::DriveTypeOf(path) != host::DriveType::kFixed;
  bool declined = false;
  if (!removable) {
    const std::string written = RestoreArchive(commands.settings, path, "", 0, declined);
    if (!declined) return written;
  }
  const std::string& folder = commands.work_folder.Path();
  if (folder.empty()) return {};
  DeleteDecompressedCopy(commands);
  open_state.decompressed_copy = RestoreArchive(commands.settings, path, folder, 1, declined);
  return open_state.decompressed_copy;
}

}  // namespace

void DeleteDecompressedCopy(CommandState& commands) {
  OpenState& open_state = commands.open_state;
  if (open_state.decompressed_copy.empty()) return;
  files::Remove(open_state.decompressed_copy);
  open_state.decompressed_copy.clear();
}

bool OpenArchive(CommandState& commands, Model& m, const std::string& path) {
  std::string archive = files::FullPath(path);
  m.opened_path = archive;
  std::string type = TypeOf(archive);
  if (type == ".spt") {
    // A split set is joined into the work folder: nothing of it outlasts the explorer.
    const split::Joined joined = split::UnsplitFile(archive, commands.work_folder.Path());
    type = joined.complete ? Lower(joined.type) : "";
    if (joined.complete) archive = joined.path;
  }
  if (archives::IsCompressedKind(type)) {
    archive = Decompress(commands, archive);
    // A failed restore leaves no file behind: nothing to show.
    type = files::Exists(archive) && !files::IsDirectory(archive) ? TypeOf(archive) : "";
  }
  m.archive_path = archive;
  m.session = archives::Session{};  // one per open archive
  m.kind = KindOfType(type);
  m.format = FormatOfKind(m.kind);
  return m.kind != kKindNone;
}

}  // namespace explorer

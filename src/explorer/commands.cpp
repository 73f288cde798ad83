#include "explorer/commands.h"

#include <filesystem>
#include <optional>

#include "archives/common/safe_name.h"
#include "explorer/engines.h"
#include "explorer/open_archive.h"
#include "explorer/view.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/temporary.h"
#include "common/progress.h"
#include "treatment/run.h"
#include "treatment/state.h"

namespace explorer {

namespace {

constexpr const char* kLimitationText =
    "For the moment brivana is only able to\nList and extract %s type file \n\nIf you want to "
    "create an archive :\nCreate a TAR and zip it to TGZ\n";
constexpr const char* kDeleteErrorCaption = "delete error";
constexpr const char* kDeleteErrorText =
    " Error while deleting : %s \n from archive : %s \n abort delete !";
constexpr const char* kOpenTitle = "Look for Archive or enter name to create a new TAR one";

std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
  std::vector<char> buffer(std::char_traits<char>::length(format) + a.size() + b.size() + 1);
  std::snprintf(buffer.data(), buffer.size(), format, a.c_str(), b.c_str());
  return buffer.data();
}

// The box for a change asked of a read-only format.
void ShowLimitation(const archives::ArchiveFormat& format) {
  host::ShowBox(host::Owner::kExplorer, kLimitationCaption, Format(kLimitationText, format.label),
                host::kBoxOk | host::kBoxIconWarning);
}

// A folder, also when named with a trailing separator (which Windows' stat refuses).
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// The folder of a full path: without its last separator, unless that is all a root has.
std::string FolderOf(const std::string& path) {
  std::size_t cut = path.size();
  while (cut > 0 && !host::IsPathSeparator(path[cut - 1])) --cut;
  if (cut == 0) return {};
  const std::string folder = path.substr(0, cut - 1);
  if (folder.empty() || folder.back() == ':') return path.substr(0, cut);
  return folder;
}

// The extraction folder exists, created when it was missing (as the destination button's
// folder command does). False, after a box, when there is no such folder.
bool DestinationReady(const std::string& destination) {
  if (destination.empty() || IsFolder(destination)) return true;
  std::error_code ec;
  std::filesystem::create_directories(destination, ec);
  if (IsFolder(destination)) return true;
  host::ShowBox(host::Owner::kExplorer, kDestinationCaption, Format(kDestinationText, destination),
                host::kBoxOk | host::kBoxIconWarning);
  return false;
}

// The options of an extraction into the extraction folder; nothing (after a box) when that
// folder cannot be made.
std::optional<archives::ExtractOptions> ExtractionOptions(const CommandState& commands,
                                                          const Model& m) {
  const std::string folder = ExtractionFolder(commands, m);
  if (!DestinationReady(folder)) return std::nullopt;
  return ExtractOptionsInto(commands, folder);
}

}  // namespace

std::string ExtractionFolder(const CommandState& commands, const Model& m) {
  if (!commands.destination.empty() || m.opened_path.empty()) return commands.destination;
  return FolderOf(m.opened_path);
}

std::string ExtractionStatus(const CommandState& commands, const Model& m) {
  return DestinationStatus(ExtractionFolder(commands, m));
}

bool SelectedEntry(const Model& m, std::string& entry_name) {
  if (!IsFileItem(m, m.selection)) return false;
  entry_name = ItemPath(m, m.selection);
  return true;
}

archives::ExtractReport ExtractSelected(const CommandState& commands, const Model& m) {
  std::string entry;
  // A folder item stands for everything below it.
  const archives::MemberNames names = SelectedEntry(m, entry)
                                           ? archives::MemberNames{entry}
                                           : EntryNamesUnder(m, SelectedFolder(m));
  if (names.empty()) return {};
  common::HostDialogue dialogue;
  const common::ProgressScope progress(dialogue);
  const auto options = ExtractionOptions(commands, m);
  if (!options) return archives::ExtractReport::ArchiveFailed();
  return ExtractEntries(m, names, *options);
}

archives::ExtractReport ExtractAll(const CommandState& commands, const Model& m) {
  common::HostDialogue dialogue;
  const common::ProgressScope progress(dialogue);
  const auto options = ExtractionOptions(commands, m);
  if (!options) return archives::ExtractReport::ArchiveFailed();
  return ExtractAllEntries(m, *options);
}

archives::ExtractReport ExtractCurrentDirectory(const CommandState& commands, const Model& m) {
  common::HostDialogue dialogue;
  const common::ProgressScope progress(dialogue);
  const auto options = ExtractionOptions(commands, m);
  if (!options) return archives::ExtractReport::ArchiveFailed();
  archives::ExtractReport report;
  for (const std::size_t i : m.files) report += ExtractEntry(m, m.entries[i].name, *options);
  return report;
}

std::string TemporaryPathOf(const std::string& folder, const std::string& entry_name) {
  std::string name = safe_name::LastComponent(entry_name, safe_name::PlatformRules().windows_names);
  if (name.empty() || folder.empty()) return {};
  // A path longer than the system's 260-byte path buffers is not used: Windows would write
  // the file and then not find it again to hand it on or clean it up.
  std::string path = folder + name;
  if (path.size() >= treatment::kPathBufferSize) return {};
  return path;
}

std::string ExtractForUse(CommandState& commands, const Model& m) {
  std::string entry;
  if (!SelectedEntry(m, entry)) return {};
  const std::string folder = commands.work_folder.Path();
  const std::string path = TemporaryPathOf(folder, entry);
  if (path.empty()) return {};
  archives::ExtractOptions options = ExtractOptionsInto(commands, folder);
  options.keep_directories = false;  // the file itself, beside the other copies for use
  {
    common::HostDialogue dialogue;
    const common::ProgressScope progress(dialogue);
    ExtractEntry(m, entry, options);
  }
  // A member that could not be written (a name the file system refuses, a full disk) is
  // not handed on to a viewer, the clipboard or a drop.
  return files::Exists(path) ? path : std::string();
}

void Launch(CommandState& commands, const Model& m) {
  const std::string path = ExtractForUse(commands, m);
  if (path.empty()) return;
  if (host::RunShellVerb("open", path) == host::kShellNoAssociation)
    host::RunShellVerb("openas", path);
}

void OpenWith(CommandState& commands, const Model& m) {
  const std::string path = ExtractForUse(commands, m);
  if (!path.empty()) host::RunShellVerb("openas", path);
}

void ViewWithViewer(CommandState& commands, const Model& m) {
  const std::string path = ExtractForUse(commands, m);
  if (!path.empty()) host::StartProgram(host::ProgramCommandLine(commands.settings.viewver, path));
}

// Removes the previous clipboard copy; the clipboard is emptied only while it still holds it.
void DropClipboardCopy(CommandState& commands) {
  if (commands.clipboard_copy.empty()) return;
  files::Remove(commands.clipboard_copy);
  const auto on_clipboard = host::ClipboardFiles();
  if (!on_clipboard.empty() && on_clipboard.front() == commands.clipboard_copy)
    host::ClipboardEmpty();
  commands.clipboard_copy.clear();
}

void CopySelected(CommandState& commands, const Model& m) {
  if (!IsFileItem(m, m.selection)) return;
  DropClipboardCopy(commands);
  const std::string path = ExtractForUse(commands, m);
  if (path.empty() || !host::ClipboardPutFiles({path})) return;
  commands.clipboard_copy = path;
}

void CutSelected(CommandState& commands, Model& m, const Geometry& g) {
  CopySelected(commands, m);
  DeleteSelected(m, g);
}

void PasteFiles(const CommandState& commands, Model& m) {
  AddDroppedFiles(commands, m, host::ClipboardFiles());
}

void DeleteSelected(Model& m, const Geometry& g) {
  std::string entry;
  if (!SelectedEntry(m, entry)) return;
  const archives::ArchiveFormat* format = m.format;
  if (format == nullptr) return;
  if (!archives::CanRemove(*format)) {
    ShowLimitation(*format);
    return;
  }
  if (!DeleteFromArchive(m, entry)) {
    host::ShowBox(host::Owner::kExplorer, kDeleteErrorCaption,
                  Format(kDeleteErrorText, entry, m.archive_path),
                  host::kBoxOk | host::kBoxIconWarning);
    return;
  }
  const int scroll = m.scroll_position;
  const int index = m.selection;
  const int column = m.selection_column;
  const int row = m.selection_row;
  ClearEntries(m);
  ListArchive(m);
  RebuildView(m);
  m.scroll_position = scroll;
  m.selection = index > 0 ? index - 1 : 0;
  if (column > 0) {
    m.selection_column = column - 1;
    m.selection_row = row;
  } else if (index > 0) {
    m.selection_column = g.columns - 1;
    m.selection_row = row > 0 ? row - 1 : 0;
  }
}

void AddDroppedFiles(const CommandState& commands, Model& m,
                     const std::vector<std::string>& paths) {
  const archives::ArchiveFormat* format = m.format;
  if (format != nullptr && archives::CanAdd(*format)) {
    std::vector<std::string> slashed = paths;
    for (std::string& path : slashed) {
      for (char& c : path) {
        if (c == '\\') c = '/';
      }
    }
    // One add for the whole drop: a ZIP archive is written anew once.
    if (!slashed.empty()) AddToArchive(m, commands, slashed);
  } else if (format != nullptr) {
    for (std::size_t i = 0; i < paths.size(); ++i) ShowLimitation(*format);
  }
  RebuildView(m);
}

void CompressTarArchive(const CommandState& commands, const Model& m) {
  const common::Settings& settings = commands.settings;
  common::HostDialogue dialogue;
  treatment::RunTreatment(treatment::OptionsOf(settings, treatment::kModeCompress,
                                               settings.taux_compression, 0, 0),
                          dialogue, m.archive_path);
}

bool OpenChosenFile(CommandState& commands, Model& m, const std::string& chosen) {
  std::string path = chosen;
  if (!files::Exists(path)) {
    const std::size_t base = path.find_last_of(host::PathSeparator() == '\\' ? "\\/:" : "/");
    const std::size_t dot = path.find('.', base == std::string::npos ? 0 : base + 1);
    if (dot == std::string::npos) path += ".tar";
    // Only a .tar or .zip name is created, in its format: an empty archive under another
    // extension would be a file that its own name misdescribes, left behind after "not a
    // valid archive".
    if (!files::Exists(path)) CreateArchive(path);
  }
  Model opened;
  opened.prefix.clear();
  // A name that was not created (not a .tar) names no file: nothing to open.
  if (files::Exists(path) && OpenArchive(commands, opened, path)) ListArchive(opened);
  if (opened.kind == kKindNone || !opened.listing_valid) {
    host::ShowBox(host::Owner::kExplorer, kBadFileCaption, kBadFileText,
                  host::kBoxOk | host::kBoxIconWarning);
    return false;
  }
  m = std::move(opened);
  RebuildView(m);
  return true;
}

bool OpenCommand(CommandState& commands, Model& m) {
  host::OpenFileRequest request;
  request.owner = host::Owner::kExplorer;
  request.title = kOpenTitle;
  request.initial_dir = "c:\\";
  request.must_exist = false;
  request.filters = {
      {"all archive (arj tar tgz zip exe spt) ", "*.spt;*.arj;*.exe;*.tar;*.zip;*.tgz"},
      {"File TAR (*.tar)(*.tgz)", "*.tar;*.tgz"},
      {"File ZIP (*.zip)", "*.ZIP"},
      {"File ARJ(*.arj)", "*.arj"},
      {"auto extract archive (zip or arj)", "*.exe"},
      {"split file (*.spt)", "*.spt"}};
  for (;;) {
    const auto chosen = host::AskOpenFile(request);
    if (!chosen) break;
    if (OpenChosenFile(commands, m, *chosen)) return true;
  }
  return m.kind != kKindNone && m.listing_valid && files::Exists(m.archive_path);
}

void CloseExplorer(CommandState& commands) {
  DropClipboardCopy(commands);
  DeleteDecompressedCopy(commands);
  commands.work_folder.Remove();
}

}  // namespace explorer

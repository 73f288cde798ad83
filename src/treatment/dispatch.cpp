// The drop zone's entry: explorer, split join, or a treatment in the chosen direction, and
// the follow-up action after a restore.
#include <cctype>
#include <filesystem>

#include "archives/classify.h"
#include "platform/files.h"
#include "platform/host.h"
#include "split/piece_header.h"
#include "split/split.h"
#include "treatment/drop.h"
#include "treatment/treatment.h"
#include "treatment/run.h"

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

void Accumulate(RunTotals& totals, const RunTotals& run) {
  totals.files_treated += run.files_treated;
  totals.total_in += run.total_in;
  totals.total_out += run.total_out;
  totals.any_error = totals.any_error || run.any_error;
  totals.any_declined = totals.any_declined || run.any_declined;
  totals.stopped = totals.stopped || run.stopped;
}

}  // namespace

ExplorerOpener StartExplorerProcess(const std::string& program) {
  return [program](const std::string& path) {
    host::StartProgram(host::ProgramCommandLine(program.empty() ? host::ProgramPath() : program,
                                                path));
    return 1;
  };
}

Drop::Drop(const common::Settings& settings, common::Dialogue& dialogue, DropFace face)
    : settings_(settings), dialogue_(dialogue), face_(std::move(face)), keys_(settings.key_text) {}

Drop::~Drop() {
  if (logged_) WriteSummary(dialogue_, totals_);
}

void Drop::StartLog() {
  if (logged_) return;
  logged_ = true;
  host::LogClear();
}

// A set joined from a dropped piece goes beside the pieces, or into the destination.
std::string Drop::JoinFolder(const std::string& piece) const {
  if ((settings_.use_destination & 1) == 0) return std::string(split::DirectoryPart(piece));
  std::error_code ec;
  std::filesystem::create_directories(settings_.destination, ec);
  return settings_.destination;
}

void Drop::FollowUp(const std::string& output) const {
  switch (settings_.association) {
    case 1:
      host::RunShellVerb("open", output);
      break;
    case 2:
      host::StartProgram(host::ProgramCommandLine(settings_.viewver, output));
      break;
    default:
      break;
  }
}

std::string Drop::Treat(const std::string& path, bool compress) {
  const int choice = settings_.method_choice;
  const Options options =
      OptionsOf(settings_, compress ? kModeCompress : kModeRestore, settings_.taux_compression,
                settings_.recursif, choice != 0 ? 1 : 0);
  const auto treatment = std::make_unique<Treatment>(options, dialogue_, &keys_);
  host::SetStatusTimer(100);
  StartLog();
  const std::string output = treatment->TreatPath(path);
  host::SetStatusTimer(1000);
  const RunTotals& run = treatment->totals();
  Accumulate(totals_, run);
  if (run.any_error || run.any_declined) failed_ = true;
  return output;
}

int Drop::Dispatch(std::string& path) {
  if (busy_ || interrupt::Received() != 0) return 0;
  std::string kind(archives::ClassifyByMagic(path));
  if (kind == ".spt") {
    // A split piece: the set is joined first and the joined file goes on from here; a joined
    // file that is not an archive or a compressed file is left as it is.
    const split::Joined joined = split::UnsplitFile(path, JoinFolder(path), face_.unattended);
    if (!joined.complete) {
      failed_ = true;
      return 0;
    }
    StartLog();
    dialogue_.Log(kJoinLine + path);
    dialogue_.Log(kToLine + joined.path);
    path = joined.path;
    kind = joined.type;
    if (kind != ".zip" && kind != ".arj" && kind != ".tar" && !archives::IsCompressedKind(kind))
      return 0;
    if (kind == ".tar") kind.clear();
  }
  if (kind == ".zip" || kind == ".arj") return OpenInExplorer(path);
  LowerExtensionInPlace(path);
  if (IsArchiveExtension(LowerExtension(path))) return OpenInExplorer(path);

  const int choice = settings_.method_choice;
  const bool compress = choice == 1 || (kind.empty() && choice != -1);
  const std::string saved_title = host::GetMainTitle();
  host::SetMainTitle(std::string(compress ? kCompressTitle : kRestoreTitle) + path);
  busy_ = true;
  std::string output = Treat(path, compress);
  busy_ = false;
  host::SetMainTitle(saved_title);
  if (compress) return 1;

  LowerExtensionInPlace(output);
  if (LowerExtension(output) == ".tar" && files::Exists(output) && !files::IsDirectory(output))
    return OpenInExplorer(output);
  if (files::Exists(output) && !files::IsDirectory(output)) FollowUp(output);
  return 1;
}

}  // namespace treatment

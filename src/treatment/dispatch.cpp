// The drop zone's entry: explorer, split join, or a treatment in the chosen direction, and
// the follow-up action after a restore.
#include <cctype>
#include <filesystem>
#include <optional>

#include "archives/classify.h"
#include "platform/files.h"
#include "platform/host.h"
#include "split/piece_header.h"
#include "split/split.h"
#include "treatment/drop.h"
#include "treatment/treatment.h"
#include "treatment/run.h"
#include "treatment/batch.h"
#include "treatment/walk.h"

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

RunTotals FailedRun() {
  RunTotals run;
  run.any_error = true;
  return run;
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

Options Drop::OptionsFor(bool compress) const {
  return OptionsOf(settings_, compress ? kModeCompress : kModeRestore, settings_.taux_compression,
                   settings_.recursif,
                   settings_.method_choice != 0 || settings_.force != 0 ? 1 : 0);
}

void Drop::Count(const RunTotals& run) {
  Accumulate(totals_, run);
  if (run.any_error || run.any_declined) failed_ = true;
}

// After a restore: a restored TAR opens in the explorer; any other file gets the action
// that the configuration associates with it.
void Drop::AfterRestore(std::string output) {
  LowerExtensionInPlace(output);
  if (LowerExtension(output) == ".tar" && files::Exists(output) && !files::IsDirectory(output)) {
    OpenInExplorer(output);
    return;
  }
  if (files::Exists(output) && !files::IsDirectory(output)) FollowUp(output);
}

void Drop::TreatPending() {
  if (pending_.empty()) return;
  const std::vector<PendingItem> items = std::move(pending_);
  pending_.clear();
  const std::string saved_title = host::GetMainTitle();
  busy_ = true;
  StartLog();
  host::SetStatusTimer(100);
  const unsigned threads = common::CompressionThreads(settings_.threads);
  const bool walked = settings_.recursif != 0 && files::IsDirectory(items.front().path);
  if (threads > 1 && (items.size() > 1 || walked)) {
    TreatAtOnce(items, threads);
  } else {
    for (const PendingItem& item : items) {
      if (interrupt::Received() != 0) break;
      host::SetMainTitle(std::string(item.compress ? kCompressTitle : kRestoreTitle) + item.path);
      const auto treatment = std::make_unique<Treatment>(OptionsFor(item.compress), dialogue_, &keys_);
      const std::string output = treatment->TreatPath(item.path);
      Count(treatment->totals());
      if (!item.compress) AfterRestore(output);
    }
  }
  host::SetStatusTimer(1000);
  host::SetMainTitle(saved_title);
  busy_ = false;
}

// The items' files, a folder's as its walk gives them, treated at once; the folders get their times
// back and the restored files their follow-up once every file is done.
void Drop::TreatAtOnce(const std::vector<PendingItem>& items, unsigned threads) {
  struct ItemFiles {
    std::shared_ptr<const Options> options;
    std::optional<FolderTree> tree;  // a folder's walk, when the item is one
    std::optional<std::string> last_output;  // of its last file, once that is done
  };
  std::vector<ItemFiles> listed;
  for (const PendingItem& item : items) {
    ItemFiles& files = listed.emplace_back();
    files.options = std::make_shared<const Options>(OptionsFor(item.compress));
    files::FileStatus status;
    if (files.options->recursive && files::Stat(item.path, status) && status.is_directory) {
      files.tree.emplace(item.path, status, files.options->place != Options::Place::kBeside);
    }
  }
  std::size_t item = 0;
  bool item_given = false;  // the item that is no folder has been given
  const NextFile next = [&]() -> std::optional<BatchFile> {
    for (; item < items.size(); ++item, item_given = false) {
      ItemFiles& files = listed[item];
      if (!files.tree) {
        if (!item_given) {
          item_given = true;
          return BatchFile{items[item].path, files.options, item};
        }
      } else if (std::optional<FolderTree::WalkedFile> file = files.tree->NextFile()) {
        return BatchFile{std::move(file->path), files.options, item, file->size};
      }
    }
    return std::nullopt;
  };
  BatchReports reports;
  reports.on_turn = [](const BatchFile& file) {
    host::SetMainTitle(std::string(file.options->mode == kModeCompress ? kCompressTitle
                                                                       : kRestoreTitle) +
                       file.path);
  };
  reports.on_done = [&](const BatchFile& file, const BatchResult& result) {
    Count(result.totals);
    listed[file.item].last_output = result.output_name;
  };
  TreatBatch(next, threads, dialogue_, keys_, reports);
  for (const ItemFiles& files : listed) {
    if (!files.tree) continue;
    if (files.tree->failed()) Count(FailedRun());
    files.tree->RestoreFolderTimes();
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].compress && listed[i].last_output) AfterRestore(*listed[i].last_output);
  }
}

int Drop::Dispatch(std::string& path) {
  const int handled = Route(path);
  TreatPending();
  return handled;
}

void Drop::DispatchAll(std::vector<std::string>& paths) {
  for (std::string& path : paths) {
    if (interrupt::Received() != 0) break;
    Route(path);
  }
  TreatPending();
}

// Sends an item where it goes: the explorer and a join at once (after the files before it),
// a file or a folder to treat with the files of the drop.
int Drop::Route(std::string& path) {
  if (busy_ || interrupt::Received() != 0) return 0;
  std::string kind(archives::ClassifyByMagic(path));
  if (kind == ".spt") {
    TreatPending();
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
  LowerExtensionInPlace(path);
  if (kind == ".zip" || kind == ".arj" || IsArchiveExtension(LowerExtension(path))) {
    TreatPending();
    return OpenInExplorer(path);
  }
  const int choice = settings_.method_choice;
  pending_.push_back({path, choice == 1 || (kind.empty() && choice != -1)});
  return 1;
}

}  // namespace treatment

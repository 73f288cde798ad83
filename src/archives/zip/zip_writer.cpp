// A rewrite from start to end: what the old archive holds and which of its members stay,
// what is added, the copy beside the archive, and the rename that makes it the archive.
#include "archives/zip/zip_writer.h"

#include <cstdio>
#include <unordered_map>
#include <utility>

#include "archives/common/path_beside.h"
#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_new_members.h"
#include "archives/zip/zip_old_members.h"
#include "archives/zip/zip_records.h"
#include "archives/zip/zip_rewrite.h"
#include "platform/files.h"

namespace zip {
namespace {

// The new archive's name beside the old one (numbered when taken).
constexpr char kCopyName[] = "ttw~~zip.tmp";
constexpr int kCopyPermission = 0600;
constexpr std::size_t kCopyPiece = 256 * 1024;


// The name of an old member as stored, and as the listing shows it.
bool NamedAs(const OldMember& m, const std::string& name) {
  const std::string_view record = m.entry.record;
  const std::string_view stored = record.substr(kCentralEntryBytes, m.entry.member.name_length);
  return stored == name || m.entry.member.name == name;
}

// What a rewrite will write: the old members that stay, in the directory's order, and the
// new ones, the last of each name.
struct Plan {
  OldArchive old;
  std::vector<bool> kept;
  std::vector<NewMember> gathered;
  std::vector<const NewMember*> added;
  WriteOutcome outcome;
};

void ChooseMembers(Plan& plan, const ArchiveChanges& changes) {
  std::unordered_map<std::string, std::size_t> last_of_name;
  for (std::size_t i = 0; i < plan.gathered.size(); ++i) last_of_name[plan.gathered[i].name] = i;
  for (std::size_t i = 0; i < plan.gathered.size(); ++i) {
    if (last_of_name[plan.gathered[i].name] == i) plan.added.push_back(&plan.gathered[i]);
  }
  plan.kept.assign(plan.old.members.size(), true);
  for (std::size_t i = 0; i < plan.old.members.size(); ++i) {
    const OldMember& m = plan.old.members[i];
    const bool replaced = last_of_name.count(m.entry.member.name) != 0 ||
                          last_of_name.count(std::string(m.entry.record.substr(
                              kCentralEntryBytes, m.entry.member.name_length))) != 0;
    if (replaced) plan.kept[i] = false;
  }
  for (const std::string& name : changes.remove) {
    bool found = false;
    for (std::size_t i = 0; i < plan.old.members.size() && !found; ++i) {
      if (plan.kept[i] && NamedAs(plan.old.members[i], name)) {
        plan.kept[i] = false;
        found = true;
      }
    }
    if (!found) plan.outcome.not_found.push_back(name);
  }
  for (const bool kept : plan.kept) plan.outcome.removed += kept ? 0 : 1;
}

// Copies the members that stay, each to where the new archive has got to.
bool CopyOldMembers(Rewrite& rw, const Plan& plan, int source) {
  std::vector<char> piece(kCopyPiece);
  for (std::size_t i = 0; i < plan.old.members.size(); ++i) {
    if (!plan.kept[i]) continue;
    const OldMember& m = plan.old.members[i];
    const auto offset = static_cast<std::uint64_t>(rw.output->Position());
    const std::optional<std::string> entry = MovedCentralEntry(m.entry.record, offset);
    if (!entry) {
      rw.Fail(archives::ProblemCode::kZipChangeTooLarge);
      return false;
    }
    if (files::Seek(source, m.entry.local_header, SEEK_SET) != m.entry.local_header) {
      rw.Fail(archives::ProblemCode::kZipChangeReadFailed);
      return false;
    }
    for (std::int64_t left = m.length; left > 0;) {
      const auto want = static_cast<std::size_t>(
          std::min<std::int64_t>(left, static_cast<std::int64_t>(piece.size())));
      const long n = files::Read(source, piece.data(), want);
      if (n <= 0) {  // the archive is shorter than its directory said when it was read
        rw.Fail(archives::ProblemCode::kZipChangeReadFailed);
        return false;
      }
      rw.output->Put(std::string_view(piece.data(), static_cast<std::size_t>(n)));
      left -= n;
      rw.Progress(static_cast<std::uint64_t>(n));
      if (!rw.GoingOn()) return false;
    }
    rw.directory.push_back(*entry);
  }
  return true;
}

bool WriteDirectory(Rewrite& rw, std::string_view comment) {
  const auto start = static_cast<std::uint64_t>(rw.output->Position());
  for (const std::string& entry : rw.directory) rw.output->Put(entry);
  const auto size = static_cast<std::uint64_t>(rw.output->Position()) - start;
  rw.output->Put(EndRecordsOf(rw.directory.size(), size, start, comment, MadeBy()));
  return rw.GoingOn();
}

// The new archive, written and on the disk, under the copy's name.
bool WriteCopy(Rewrite& rw, const Plan& plan, int source, int copy) {
  ArchiveOutput output(copy);
  rw.output = &output;
  const bool written = CopyOldMembers(rw, plan, source) && WriteNewMembers(rw, plan.added) &&
                       WriteDirectory(rw, plan.old.comment);
  rw.output = nullptr;
  if (!written) return false;
  if (!output.Finish() || !files::Flush(copy)) {
    rw.Fail(archives::ProblemCode::kZipChangeWriteFailed);
    return false;
  }
  return true;
}

// Writes the copy beside the archive and puts it in the archive's place. `source` is the
// archive, open, when there is one (closed here before the rename: Windows does not replace
// an open file), and `old_status` its status: the new archive keeps its permissions.
void Commit(Rewrite& rw, const Plan& plan, int& source, const files::FileStatus* old_status) {
  std::string copy_path;
  const int copy =
      files::CreateUnique(archives::PathBeside(rw.path, kCopyName), kCopyPermission, copy_path);
  if (copy < 0) {
    rw.Fail(archives::ProblemCode::kZipChangeCannotCreate);
    return;
  }
  bool done = WriteCopy(rw, plan, source, copy);
  if (files::Close(copy) != 0 && done) {
    rw.Fail(archives::ProblemCode::kZipChangeWriteFailed);
    done = false;
  }
  if (source >= 0) files::Close(source);
  source = -1;
  const std::uint32_t mode =
      old_status != nullptr ? old_status->mode : 0666 & ~files::CreationMask();
  if (done && !files::SetMode(copy_path, mode)) {
    rw.Fail(archives::ProblemCode::kZipChangeReplaceFailed);
    done = false;
  }
  if (done && !files::Rename(copy_path, rw.path)) {
    rw.Fail(archives::ProblemCode::kZipChangeReplaceFailed);
    done = false;
  }
  if (!done) {
    files::Remove(copy_path);
    return;
  }
  files::FlushFolderOf(rw.path);
}

void ReportOldArchive(Rewrite& rw, OldArchiveFault fault) {
  // A self-extractor of another kind (ARJ's) holds no ZIP directory at all.
  if (fault == OldArchiveFault::kNoSoundDirectory && LowerExtension(rw.path) == ".exe")
    fault = OldArchiveFault::kSelfExtractor;
  switch (fault) {
    case OldArchiveFault::kNone:
      return;
    case OldArchiveFault::kSelfExtractor:
      rw.Fail(archives::ProblemCode::kZipChangeSelfExtractor);
      break;
    case OldArchiveFault::kNoSoundDirectory:
      rw.Fail(archives::ProblemCode::kZipChangeNotSound);
      break;
    case OldArchiveFault::kReadFailed:
      rw.Fail(archives::ProblemCode::kZipChangeReadFailed);
      break;
  }
  rw.stopped = fault == OldArchiveFault::kReadFailed ? WriteStatus::kFailed : WriteStatus::kRefused;
}

std::uint64_t TotalBytes(const Plan& plan) {
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < plan.old.members.size(); ++i) {
    if (plan.kept[i]) total += static_cast<std::uint64_t>(plan.old.members[i].length);
  }
  for (const NewMember* m : plan.added) total += static_cast<std::uint64_t>(m->size);
  return total;
}

WriteOutcome Change(Rewrite& rw, const ArchiveChanges& changes) {
  Plan plan;
  files::FileStatus old_status;
  const bool exists = files::Stat(rw.path, old_status);
  int source = -1;
  if (exists) {
    source = files::OpenRead(rw.path);
    if (source < 0) {
      rw.Fail(archives::ProblemCode::kZipChangeCannotOpen);
      plan.outcome.status = WriteStatus::kFailed;
      return plan.outcome;
    }
    // An empty file is taken as an empty archive.
    if (old_status.size > 0) {
      archives::FileInput input(source);
      ReportOldArchive(rw, ReadOldArchive(input, plan.old));
    }
  }
  if (!rw.stopped) {
    const Excluded excluded{exists ? rw.path : std::string(), old_status};
    plan.gathered = GatherNewMembers(changes.add, rw.options.keep_directories, excluded, rw.events);
    ChooseMembers(plan, changes);
    if (plan.added.empty() && plan.outcome.removed == 0) {
      if (source >= 0) files::Close(source);
      return plan.outcome;  // kUnchanged: nothing is written
    }
    rw.progress_total = TotalBytes(plan);
    Commit(rw, plan, source, exists ? &old_status : nullptr);
  }
  if (source >= 0) files::Close(source);
  plan.outcome.status = rw.stopped.value_or(WriteStatus::kWritten);
  if (plan.outcome.status == WriteStatus::kWritten) {
    plan.outcome.added = static_cast<std::uint32_t>(rw.directory.size()) -
                         static_cast<std::uint32_t>(plan.old.members.size()) + plan.outcome.removed;
  } else {
    plan.outcome.removed = 0;
  }
  return plan.outcome;
}

}  // namespace

Rewrite::Rewrite(const std::string& archive_path, const WriteOptions& write_options,
                 archives::Events& write_events)
    : path(archive_path),
      options(write_options),
      events(write_events),
      io(std::make_unique<engine::IoContext>()) {
  events.ArchiveOpened(path);
  events.ConnectEngine(*io);
  // The caller's abort state and message pumping stay; what the engine reports comes here.
  io->events = &engine_reports;
  io->options.threads = options.threads;
  io->ClearStop();
}

void Rewrite::Fail(archives::ProblemCode code) {
  if (stopped) return;
  events.Report({.code = code, .path = path});
  stopped = WriteStatus::kFailed;
}

bool Rewrite::GoingOn() {
  if (stopped) return false;
  if (output != nullptr && output->failed()) {
    Fail(archives::ProblemCode::kZipChangeWriteFailed);
    return false;
  }
  if (io->Stopped()) {
    stopped = WriteStatus::kInterrupted;
    return false;
  }
  return true;
}

void Rewrite::Progress(std::uint64_t bytes) {
  progress_done += bytes;
  events.Progress(progress_done, progress_total);
}

std::uint16_t MadeBy() {
#ifdef _WIN32
  return static_cast<std::uint16_t>((kMadeByDos << 8) | kFormatVersion);
#else
  return static_cast<std::uint16_t>((kMadeByUnix << 8) | kFormatVersion);
#endif
}

WriteOutcome ChangeZipArchive(const std::string& path, const ArchiveChanges& changes,
                              const WriteOptions& options, archives::Events& events) {
  Rewrite rw(path, options, events);
  return Change(rw, changes);
}

bool CreateZipArchive(const std::string& path, archives::Events& events) {
  if (files::Exists(path)) return false;
  Rewrite rw(path, WriteOptions{}, events);
  Plan plan;
  int no_archive = -1;
  Commit(rw, plan, no_archive, nullptr);
  return !rw.stopped;
}

}  // namespace zip

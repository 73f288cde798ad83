#include "archives/tar/tar_extract.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "archives/common/member_folders.h"
#include "archives/common/safe_name.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_header.h"
#include "archives/tar/tar_messages.h"
#include "archives/tar/tar_record.h"
#include "archives/tar/tar_scan.h"
#include "archives/tar/tar_sparse.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tar {
namespace {

constexpr std::size_t kLinkCopyPiece = 256;
constexpr int kTouchPermission = 0600;
constexpr int kLinkCopyPermission = 0666;

bool HasDrive(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// A stored name as a path below the destination. Leading '/' are always dropped; a drive
// prefix is dropped unless the user keeps drive information; ".." is refused.
safe_name::Result CreationPath(const Operation& op, std::string name) {
  const archives::ExtractOptions& options = op.extract.options;
  if (!options.keep_drive && HasDrive(name)) name.erase(0, 2);
  safe_name::Rules rules = safe_name::PlatformRules();
  rules.drop_leading_separators = true;
  rules.keep_drive = options.keep_drive;
  safe_name::Result result = safe_name::MakeSafeRelativePath(name, rules);
  if (result.ok()) result.path = archives::InDestination(options, result.path);
  return result;
}

// Why a pax-described sparse member cannot be expanded; nothing when it can.
std::optional<archives::ProblemCode> SparseRefusal(const TarArchive& ar) {
  if (!ar.pax_sparse) return std::nullopt;
  switch (FormOf(*ar.pax_sparse)) {
    case PaxSparseForm::kUnknown: return archives::ProblemCode::kTarUnknownSparseForm;
    case PaxSparseForm::kDamaged: return archives::ProblemCode::kTarDamagedSparseMap;
    default: return std::nullopt;
  }
}

// Passes over what is left of the member: false when the archive ended (scan over).
bool SkipRest(Operation& op, std::int64_t size) {
  if (IsExtended(op.archive.held_header)) TarSkipExtensionBlocks(op);
  return TarSkipMember(op, size) != 0;
}

// False when no copy could be made (nothing is left of it).
bool CopyHardLink(const std::string& target, const std::string& creation) {
  const int source = files::OpenRead(target);
  if (source < 0) {
    files::Remove(creation);  // the empty file made before: nothing is left
    return false;
  }
  const int dest = files::CreateTruncate(creation, kLinkCopyPermission);
  bool failed = dest < 0;
  std::array<char, kLinkCopyPiece> piece{};
  while (!failed) {
    const long n = files::Read(source, piece.data(), piece.size());
    if (n < 0) failed = true;
    if (n <= 0) break;
    if (files::Write(dest, piece.data(), static_cast<std::size_t>(n)) != n) failed = true;
  }
  files::Close(source);
  if (dest >= 0 && files::Close(dest) != 0) failed = true;
  if (failed) files::Remove(creation);
  return !failed;
}

// Regular data: straight from the record buffer. False when the scan must end.
// A member cut by the archive's own end keeps what was there (its recovery was chosen when
// the archive was listed); one cut by a failing read is not whole and goes.
bool EndedWithoutReadError(const Operation& op) { return op.archive.record_read_failures == 0; }

bool WriteRegularData(Operation& op, int fd, const std::string& name, std::int64_t remaining,
                      bool& complete) {
  // Whole records of data go from the archive to the file several at a time, past the
  // record buffer: fewer, larger reads and writes.
  // Without room for them, every byte goes through the record buffer.
  constexpr std::int64_t kRecordsAtOnce = 6;
  std::vector<std::uint8_t>& records = op.archive.transfer;
  try {
    records.resize(kRecordsAtOnce * kRecordSize);
  } catch (const std::bad_alloc&) {
    records.clear();
  }
  const auto record = static_cast<std::int64_t>(kRecordSize);
  const std::int64_t at_once = records.empty() ? 0 : kRecordsAtOnce;
  complete = false;
  while (remaining > 0) {
    const std::int64_t read =
        at_once == 0
            ? 0
            : TarReadRecordsInto(op, records.data(), std::min(remaining / record, at_once));
    if (read > 0) {
      const std::int64_t n = read * record;
      if (files::Write(fd, records.data(), static_cast<std::size_t>(n)) < n) {
        TarReport(op, {.code = archives::ProblemCode::kTarCannotWriteMember, .member = name});
        return TarSkipMember(op, remaining - n) != 0;
      }
      remaining -= n;
      continue;
    }
    std::uint8_t* b = TarNextBlock(op);
    if (b == nullptr) {
      TarReport(op, {.code = archives::ProblemCode::kTarMemberCut});
      op.extract.member_cut = true;
      complete = EndedWithoutReadError(op);
      return true;
    }
    const std::int64_t available = TarRecordEnd(op) - b;
    const std::int64_t n = remaining < available ? remaining : available;
    const long written = files::Write(fd, b, static_cast<std::size_t>(n));
    TarUseBlock(op, b + n - 1);
    if (written < n) {
      TarReport(op, {.code = archives::ProblemCode::kTarCannotWriteMember, .member = name});
      return TarSkipMember(op, remaining - n) != 0;
    }
    remaining -= n;
  }
  complete = true;
  return true;
}

// Sparse data: each map entry's bytes at its offset. False when the scan must end.
bool WriteSparseData(Operation& op, int fd, const std::string& name,
                     const std::vector<SparseRegion>& map, std::int64_t remaining, bool& complete) {
  complete = false;
  for (const SparseRegion& entry : map) {
    if (remaining <= 0) break;
    if (entry.offset < 0 || entry.count < 0 || files::Seek(fd, entry.offset, SEEK_SET) < 0)
      return TarSkipMember(op, remaining) != 0;
    for (std::int64_t count = entry.count; count > 0 && remaining > 0;) {
      std::uint8_t* b = TarNextBlock(op);
      if (b == nullptr) {
        TarReport(op, {.code = archives::ProblemCode::kTarSparseMemberCut});
        op.extract.member_cut = true;
        complete = EndedWithoutReadError(op);
        return true;
      }
      const std::int64_t piece = count < 512 ? count : 512;
      const long written = files::Write(fd, b, static_cast<std::size_t>(piece));
      TarUseBlock(op, b);
      remaining -= static_cast<std::int64_t>(kBlockSize);
      count -= piece;
      if (written < piece) {
        TarReport(op, {.code = archives::ProblemCode::kTarCannotWriteMember, .member = name});
        return TarSkipMember(op, remaining) != 0;
      }
    }
  }
  complete = true;
  return TarSkipMember(op, remaining) != 0;
}

// A trailing hole has no region: the file is made as long as it was.
void ExtendTo(int fd, std::int64_t real_size) {
  const std::int64_t length = files::Seek(fd, 0, SEEK_END);
  if (real_size <= 0 || length < 0 || length >= real_size) return;
  const char zero = 0;
  if (files::Seek(fd, real_size - 1, SEEK_SET) == real_size - 1) files::Write(fd, &zero, 1);
}

// The data of a file member still to be read once its header has been: a sparse member's
// map has been taken from its extension blocks or the start of its data.
struct FileData {
  bool sparse = false;
  std::vector<SparseRegion> map;
  std::int64_t size = 0;  // the bytes of data left in the archive
};

// Reads the map of a sparse member into `data`. Nothing when it was read; else what the
// member's treatment returns (the scan ends on false), after the report of why.
std::optional<bool> TakeSparseMap(Operation& op, FileData& data) {
  ExtractRequest& request = op.extract;
  switch (ReadSparseMap(op, data.map, data.size)) {
    case SparseMapResult::kRead: return std::nullopt;
    case SparseMapResult::kAbandoned:
      ++request.report.refused;
      return false;
    case SparseMapResult::kDamaged:
      TarReport(op, {.code = archives::ProblemCode::kTarDamagedSparseMap,
                      .member = op.archive.member_name.value_or(std::string())});
      ++request.report.refused;
      return TarSkipMember(op, data.size) != 0;
    case SparseMapResult::kArchiveEnded:
      TarReport(op, {.code = archives::ProblemCode::kTarSparseMemberCut});
      op.extract.member_cut = true;
      ++request.report.damaged;
      return true;
  }
  return std::nullopt;
}

// Writes one file member. False when the scan must end.
// `emptied`: the file was just created empty, so it is opened without truncating it again
// (truncating a file makes some file systems write it out when it is closed).
bool ExtractFile(Operation& op, const std::string& creation, const std::string& name,
                 bool emptied, const FileData& data) {
  const TarArchive& ar = op.archive;
  ExtractRequest& request = op.extract;
  const int mode = static_cast<int>(ar.status.mode & 07777);
  const int fd =
      emptied ? files::CreateOrOpen(creation, mode) : files::CreateTruncate(creation, mode);
  if (fd < 0) {
    ++request.report.refused;
    return TarSkipMember(op, data.size) != 0;
  }
  bool complete = false;
  const bool go_on = data.sparse ? WriteSparseData(op, fd, name, data.map, data.size, complete)
                                 : WriteRegularData(op, fd, name, data.size, complete);
  if (data.sparse && complete) ExtendTo(fd, ExpandedSize(ar, ar.held_header));
  if (files::Close(fd) != 0) {
    TarReport(op, {.code = archives::ProblemCode::kTarCannotCloseMember});
    complete = false;
  }
  // A member cut short by a full disk or a failing read would pass for a whole file: it goes,
  // and a report has said why.
  if (!complete) {
    files::Remove(creation);
    ++request.report.damaged;
    return go_on;
  }
  host::SetFileTimes(creation, ar.status.mtime, ar.status.mtime);
  host::FixCreationTime(creation);
  if (!files::SetMode(creation, request.permission_mask & ar.status.mode))
    TarReport(op, {.code = archives::ProblemCode::kTarCannotSetAttributes});
  return go_on;
}

bool IsDirectoryMember(char type, const std::string& name) {
  return type == '5' || type == 'D' || (!name.empty() && name.back() == '/');
}

// A test of the member of the held header: a file's data read into nothing (through its
// sparse map), and nothing made. False when the scan must end.
bool CheckMember(Operation& op, char type) {
  const TarArchive& ar = op.archive;
  ExtractRequest& request = op.extract;
  const std::string name = ar.member_name.value_or(std::string());
  switch (type) {
    case '1': case '5': case 'N': return true;
    case 'D': case 'K': case 'L': case 'M': return TarSkipMember(op, ar.status.size) != 0;
    default: break;
  }
  if (IsDirectoryMember(type, name)) return true;
  FileData data;
  data.size = ar.status.size;
  data.sparse = IsSparseMember(ar, ar.held_header);
  if (const std::optional<archives::ProblemCode> refusal =
          data.sparse ? SparseRefusal(ar) : std::nullopt) {
    TarReport(op, {.code = *refusal, .member = name});
    ++request.report.refused;
    return TarSkipMember(op, data.size) != 0;
  }
  if (data.sparse) {
    if (const std::optional<bool> refused = TakeSparseMap(op, data)) return *refused;
  }
  const int fd = files::OpenDiscard();
  if (fd < 0) {
    ++request.report.refused;
    return data.sparse ? TarSkipMember(op, data.size) != 0 : SkipRest(op, data.size);
  }
  request.member_cut = false;
  bool complete = false;
  const bool go_on = data.sparse ? WriteSparseData(op, fd, name, data.map, data.size, complete)
                                 : WriteRegularData(op, fd, name, data.size, complete);
  files::Close(fd);
  if (!complete || request.member_cut) ++request.report.damaged;
  return go_on;
}

// Treats the member of the held header; false when the scan must end.
bool TreatMember(Operation& op) {
  TarArchive& ar = op.archive;
  ExtractRequest& request = op.extract;
  const char type = Typeflag(ar.held_header);
  std::string name = ar.member_name.value_or(std::string());
  if (request.chosen_members && request.targets.count(name) == 0)
    return SkipRest(op, ar.status.size);
  if (request.options.check_only) return CheckMember(op, type);
  if (!request.options.keep_directories) {
    // Flat: the last component split on both separators, so that no name climbs out.
    const std::size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos) name.erase(0, cut + 1);
  }
  const safe_name::Result creation = CreationPath(op, name);
  safe_name::Result link;
  if (type == '1') link = CreationPath(op, ar.link_name);
  if (!creation.ok() || !link.ok()) {
    // "./" names the destination itself: it is made, and nothing is said. A file without a
    // name is reported like any other refused member.
    if (archives::NamesTheDestination(
            creation.refusal, IsDirectoryMember(type, ar.member_name.value_or(std::string())))) {
      archives::CreateDestination(request.options);
    } else {
      const bool bad_link = creation.ok();
      TarReport(op, {.code = archives::ProblemCode::kTarUnsafeName,
                     .member = bad_link ? ar.link_name : ar.member_name.value_or(std::string()),
                     .refusal = bad_link ? link.refusal : creation.refusal});
      ++request.report.refused;
    }
    return SkipRest(op, ar.status.size);
  }
  // A sparse member whose map cannot be used is refused before any file is touched: an
  // existing one stays as it was.
  const bool directory = IsDirectoryMember(type, name);
  FileData data;
  data.size = ar.status.size;
  data.sparse = !directory && IsSparseMember(ar, ar.held_header);
  if (const std::optional<archives::ProblemCode> refusal =
          data.sparse ? SparseRefusal(ar) : std::nullopt) {
    TarReport(op, {.code = *refusal, .member = ar.member_name.value_or(std::string())});
    ++request.report.refused;
    return TarSkipMember(op, data.size) != 0;
  }
  if (data.sparse) {
    if (const std::optional<bool> refused = TakeSparseMap(op, data)) return *refused;
  }
  if (!request.replace.MayWrite(op.events, op.archive.path, creation.path, name)) {
    return data.sparse ? TarSkipMember(op, data.size) != 0 : SkipRest(op, data.size);
  }

  bool emptied = false;
  if (!directory) {
    const int touch = files::CreateTruncate(creation.path, kTouchPermission);
    emptied = touch >= 0;
    if (emptied) files::Close(touch);
  }
  archives::CreateFoldersOnPath(creation.path, directory);

  switch (type) {
    case '1':
      if (!CopyHardLink(link.path, creation.path)) ++request.report.refused;
      return true;
    case '5': case 'N': return true;
    case 'D': case 'K': case 'L': case 'M': return TarSkipMember(op, ar.status.size) != 0;
    default: break;
  }
  if (directory) return true;
  return ExtractFile(op, creation.path, name, emptied, data);
}

void ExtractMember(Operation& op) {
  std::uint8_t* header = op.archive.current_header;
  TarHoldHeader(op, header);
  TarUseBlock(op, header);
  TarDecodeHeader(op, header, true);
  TreatMember(op);
  TarHoldHeader(op, nullptr);
}

// Runs the extraction that `op` was asked for; nothing while the session refuses the archive.
archives::ExtractReport RunExtraction(Operation& op) {
  if (op.session.archive_invalid) return archives::ExtractReport::ArchiveFailed();
  if (!op.extract.chosen_members) op.session.listing_level += 1;
  op.extract.permission_mask = ~files::CreationMask() & 07777;
  const ScanResult scan = TarScanArchive(op, ExtractMember);
  TarCleanup(op);
  archives::ExtractReport report = op.extract.report;
  // The members lost in a damaged stretch are the whole archive's concern, not that of the
  // members asked for.
  if (!op.extract.chosen_members) report.damaged += scan.damaged_stretches;
  report.archive_failed = !scan.opened || op.session.archive_invalid || op.archive.abandoned;
  return report;
}

archives::ExtractReport ExtractAll(Operation& op, archives::ExtractOptions options) {
  op.extract.options = std::move(options);
  return RunExtraction(op);
}

archives::ExtractReport ExtractChosen(Operation& op, archives::MemberNames names,
                                      archives::ExtractOptions options) {
  op.extract.options = std::move(options);
  op.extract.chosen_members = true;
  op.extract.targets = std::move(names);
  return RunExtraction(op);
}

}  // namespace

archives::ExtractReport TarExtractAll(archives::Session& session, const std::string& archive_path,
                                      archives::ExtractOptions options, archives::Events& events) {
  Operation op(session, archive_path, events);
  return ExtractAll(op, std::move(options));
}

archives::ExtractReport TarExtractAll(archives::Session& session, archives::ArchiveInput& input,
                                      const std::string& archive_name,
                                      archives::ExtractOptions options, archives::Events& events) {
  Operation op(session, archive_name, events);
  op.archive.given_input = &input;
  return ExtractAll(op, std::move(options));
}

archives::ExtractReport TarExtractMember(archives::Session& session,
                                         const std::string& archive_path,
                                         const std::string& member_name,
                                         archives::ExtractOptions options,
                                         archives::Events& events) {
  Operation op(session, archive_path, events);
  return ExtractChosen(op, {member_name}, std::move(options));
}

archives::ExtractReport TarExtractMember(archives::Session& session, archives::ArchiveInput& input,
                                         const std::string& archive_name,
                                         const std::string& member_name,
                                         archives::ExtractOptions options,
                                         archives::Events& events) {
  Operation op(session, archive_name, events);
  op.archive.given_input = &input;
  return ExtractChosen(op, {member_name}, std::move(options));
}

archives::ExtractReport TarExtractMembers(archives::Session& session,
                                          const std::string& archive_path,
                                          const archives::MemberNames& names,
                                          archives::ExtractOptions options,
                                          archives::Events& events) {
  Operation op(session, archive_path, events);
  return ExtractChosen(op, names, std::move(options));
}

}  // namespace tar

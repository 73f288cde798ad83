// Extracting one member: its safe target name, its directories, the replace question, the
// decoding by method, the CRC-32 check and the member's date.
#include <vector>

#include "archives/common/dos_time.h"
#include "archives/common/member_folders.h"
#include "archives/common/replace_question.h"
#include "archives/common/safe_name.h"
#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_output.h"
#include "engine/inflate.h"
#include "engine/io.h"
#include "platform/files.h"
#include "platform/host.h"

namespace zip {

namespace {

constexpr std::uint8_t kStored = 0;
constexpr std::uint8_t kShrunk = 1;
constexpr std::uint8_t kReducedFirst = 2;
constexpr std::uint8_t kReducedLast = 5;
constexpr std::uint8_t kImploded = 6;
constexpr std::uint8_t kDeflated = 8;

bool IsDirectoryEntry(const std::string& name) {
  return !name.empty() && name.back() == '/';
}

bool ExistingFile(const std::string& target) {
  return files::Exists(target) && !files::IsDirectory(target);
}

// False when the user keeps the existing target (`exists`: the target's path is taken).
bool MayReplace(ZipWalk& walk, bool exists, const std::string& target,
                const std::string& relative) {
  if (!exists) return true;
  if (!walk.replace.MayWrite(walk.events, walk.archive_path, target, relative)) return false;
  archives::AllowReplacing(target);  // an earlier extraction may have left it read-only
  return true;
}

// The member's time in seconds. Members made at once share their date and time: the
// calendar, which may look at the system's time zone each time it is asked, is asked once
// for each new one.
std::int64_t MemberSeconds(ZipWalk& walk, const Member& m) {
  const std::uint32_t stamp = (static_cast<std::uint32_t>(m.date) << 16) | m.time;
  if (walk.last_stamp != stamp) {
    walk.last_stamp = stamp;
    walk.last_seconds = archives::LocalTimeSeconds(archives::DecodeDosDateTime(m.date, m.time));
  }
  return walk.last_seconds;
}

bool MethodSupported(std::uint8_t method) {
  return method == kStored || method == kShrunk ||
         (method >= kReducedFirst && method <= kReducedLast) || method == kImploded ||
         method == kDeflated;
}

// Decodes the member, whose method is supported, into the open target.
void Decode(engine::IoContext& io, const Member& m) {
  const std::uint64_t limit = m.uncompressed_size;
  if (m.method == kStored) {
    CopyStored(io, limit);
  } else if (m.method == kShrunk) {
    Unshrink(io, limit);
  } else if (m.method >= kReducedFirst && m.method <= kReducedLast) {
    Unreduce(io, m.method - 1, limit);
  } else if (m.method == kImploded) {
    Explode(io, static_cast<std::uint8_t>(m.flags & 0xFF), limit);
  } else {
    // Deflated. A damaged stream keeps what was flushed; the CRC-32 check reports it.
    engine::Inflater(io).Run();
  }
  FlushMemberOutput(io);
}

void CloseTarget(engine::FileSink& output) {
  if (output.fd >= 0) files::Close(output.fd);
  output.fd = -1;
}

// A test of the member: its data decoded into nothing, its CRC-32 and size compared.
int CheckCurrentMember(ZipWalk& walk) {
  const Member& m = walk.member;
  engine::IoContext& io = walk.engine.io;
  engine::FileSink& output = walk.engine.output;
  if (IsDirectoryEntry(m.name)) return 0;
  if (m.compressed_size != 0 && !MethodSupported(m.method)) {
    ReportMemberFault(walk, m.name, archives::ProblemCode::kZipUnsupportedMethod);
    ++walk.report.refused;
    return 0;
  }
  output.fd = files::OpenDiscard();
  if (output.fd < 0) {
    ++walk.report.refused;
    return 0;
  }
  StartMemberOutput(io);
  if (m.compressed_size != 0) Decode(io, m);
  CloseTarget(output);
  if (io.disk_full) {  // reported
    ++walk.report.damaged;
    return 1;
  }
  if (MemberCrc(io) != m.crc || MemberBytesProduced(io) != m.uncompressed_size) {
    ReportMemberFault(walk, m.name, archives::ProblemCode::kZipCrcError);
    ++walk.report.damaged;
  }
  io.ResetCounters();
  return 0;
}

}  // namespace

#ifdef _WIN32
void ApplyUnixMode(const std::string&, const Member&, bool) {}
#else
void ApplyUnixMode(const std::string& target, const Member& m, bool created) {
  if (m.unix_mode == 0) return;
  const std::uint32_t mask = files::CreationMask();
  const std::uint32_t mode = m.unix_mode & ~mask & 07777;
  // A file this extraction made has the mode of a new file already: most members ask no more.
  if (created && mode == (kNewFileMode & ~mask)) return;
  files::SetMode(target, mode);
}
#endif

int ExtractCurrentMember(ZipWalk& walk) {
  const Member& m = walk.member;
  engine::IoContext& io = walk.engine.io;
  engine::FileSink& output = walk.engine.output;
  ExtractPipeline* pipeline = walk.pipeline.get();
  if (pipeline != nullptr && !pipeline->Settle(walk, false)) return 1;
  io.ResetCounters();
  io.disk_full = false;
  io.ClearStop();
  if (walk.options.check_only) return CheckCurrentMember(walk);

  const bool keep_directories = walk.options.keep_directories;
  const bool directory_entry = IsDirectoryEntry(m.name);
  if (directory_entry && !keep_directories) return 0;
  // Flat: only the last component, split on both separators, so that no name climbs out.
  const std::string stored =
      keep_directories ? m.name
                       : safe_name::LastComponent(m.name, safe_name::PlatformRules().windows_names);
  const safe_name::Result safe =
      safe_name::MakeSafeRelativePath(stored, safe_name::PlatformRules());
  if (archives::NamesTheDestination(safe.refusal, directory_entry)) {
    archives::CreateDestination(walk.options);
    return 0;
  }
  if (!safe.ok()) {
    ReportMemberFault(walk, m.name, archives::ProblemCode::kZipUnsafeName, safe.refusal);
    ++walk.report.refused;
    return 0;
  }
  const std::string relative = safe.path;
  const std::string target = archives::InDestination(walk.options, relative);
  if (keep_directories) archives::CreateFoldersOnPath(target, directory_entry);
  if (directory_entry) return 0;

  const bool exists = files::Exists(target);
  // A new target of a member a worker decodes; any other waits until every member before it
  // is told, as its question or its decoding may tell the user something.
  const bool handed = pipeline != nullptr && !exists && pipeline->Takes(m);
  if (pipeline != nullptr && !handed && !pipeline->Settle(walk, true)) return 1;
  // A member that cannot be decoded anyway never empties a file that is already there.
  const bool supported = m.compressed_size == 0 || MethodSupported(m.method);
  if (!supported && ExistingFile(target)) {
    ReportMemberFault(walk, m.name, archives::ProblemCode::kZipUnsupportedKept);
    ++walk.report.refused;
    return 0;
  }
  if (!MayReplace(walk, exists, target, relative)) return 0;
  output.fd = files::CreateTruncate(target, kNewFileMode);
  if (output.fd < 0) {
    ++walk.report.refused;
    return 0;
  }
  walk.events.TargetOpened(target);
  if (handed) {
    const int fd = output.fd;
    output.fd = -1;
    return pipeline->Hand(walk, m, target, fd, MemberSeconds(walk, m)) ? 0 : 1;
  }

  StartMemberOutput(io);
  if (supported && m.compressed_size != 0) Decode(io, m);
  CloseTarget(output);
  if (io.disk_full) {  // reported; the rest would fail the same way
    files::Remove(target);  // no member is left cut short
    ++walk.report.damaged;
    return 1;
  }

  if (!supported) {
    ReportMemberFault(walk, m.name, archives::ProblemCode::kZipUnsupportedMethod);
    ++walk.report.refused;
  } else if (MemberCrc(io) != m.crc || MemberBytesProduced(io) != m.uncompressed_size) {
    ReportMemberFault(walk, m.name, archives::ProblemCode::kZipCrcError);
    ++walk.report.damaged;
  }
  io.ResetCounters();
  if (supported) ApplyUnixMode(target, m, !exists);
  if (m.compressed_size == 0) return 0;  // an empty member keeps today's date

  const std::int64_t seconds = MemberSeconds(walk, m);
  if (seconds != -1) {
    host::SetFileTimes(target, seconds, seconds);
    host::FixCreationTime(target);
  }
  return 0;
}

}  // namespace zip

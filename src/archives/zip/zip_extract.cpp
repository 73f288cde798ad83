// Extracting one member: its safe target name, its directories, the replace question, the
// decoding by method, the CRC-32 check and the member's date.
#include <ctime>
#include <vector>

#include "archives/common/safe_name.h"
#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_output.h"
#include "engine/inflate.h"
#include "engine/io.h"
#include "platform/files.h"
#include "platform/host.h"

namespace zip {

namespace {

constexpr char kUnsafeNameText[] = "This name is refused, the file is not extracted: ";
constexpr char kUnsupportedMethodText[] =
    "This compression method is not supported: the file is left empty.";
constexpr char kUnsupportedKeptText[] =
    "This compression method is not supported: the existing file is left as it was.";

constexpr std::uint8_t kStored = 0;
constexpr std::uint8_t kShrunk = 1;
constexpr std::uint8_t kReducedFirst = 2;
constexpr std::uint8_t kReducedLast = 5;
constexpr std::uint8_t kImploded = 6;
constexpr std::uint8_t kDeflated = 8;

bool IsDirectoryEntry(const std::string& name) {
  return !name.empty() && name.back() == '/';
}

// Makes the folder `relative` unless this walk already made or found it.
void MakeDirectory(ZipWalk& walk, const std::string& relative) {
  if (walk.folders_seen.count(relative) != 0) return;
  const std::string folder = archives::InDestination(walk.options, relative);
  if (!files::Exists(folder)) files::MakeDirectory(folder);
  walk.folders_seen.insert(relative);
}

// Creates every directory on the way to `relative` (and `relative` itself when asked).
void MakeDirectories(ZipWalk& walk, const std::string& relative, bool including_last) {
  const char separator = host::PathSeparator();
  for (std::size_t end = relative.find(separator); end != std::string::npos;
       end = relative.find(separator, end + 1))
    MakeDirectory(walk, relative.substr(0, end));
  if (including_last) MakeDirectory(walk, relative);
}

// False when the user keeps the existing target.
bool AgreesToReplace(ZipWalk& walk, bool exists, const std::string& target,
                     const std::string& relative) {
  if (!exists || files::IsDirectory(target) || walk.overwrite_all) return true;
  if (walk.skip_all) return false;
  switch (walk.events.AskReplace(walk.archive_path, relative)) {
    case archives::ReplaceAnswer::kYes:
      return true;
    case archives::ReplaceAnswer::kAll:
      walk.overwrite_all = true;
      return true;
    case archives::ReplaceAnswer::kNone:
      walk.skip_all = true;
      return false;
    case archives::ReplaceAnswer::kNo:
      break;
  }
  return false;
}

// The stored modes are a Unix system's; Windows keeps its attributes as they are.
#ifdef _WIN32
void AllowReplacing(const std::string&) {}
#else
// A file that an earlier extraction left read-only (its stored mode) can be replaced once
// the user has agreed.
void AllowReplacing(const std::string& target) {
  files::FileStatus status;
  if (files::Stat(target, status) && status.is_regular && (status.mode & 0200) == 0)
    files::SetMode(target, status.mode | 0200);
}
#endif

// False when the user keeps the existing target (`exists`: the target's path is taken).
bool MayReplace(ZipWalk& walk, bool exists, const std::string& target,
                const std::string& relative) {
  if (!AgreesToReplace(walk, exists, target, relative)) return false;
  if (exists) AllowReplacing(target);
  return true;
}

// The MS-DOS date and time fields, read as local time.
std::int64_t DosTimeToSeconds(std::uint16_t date, std::uint16_t time) {
  std::tm fields{};
  fields.tm_year = 1980 + (date >> 9) - 1900;
  fields.tm_mon = ((date >> 5) & 0x0F) - 1;
  fields.tm_mday = date & 0x1F;
  fields.tm_hour = time >> 11;
  fields.tm_min = (time >> 5) & 0x3F;
  fields.tm_sec = 2 * (time & 0x1F);
  fields.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&fields));
}

// The member's time in seconds. Members made at once share their date and time: the
// calendar, which may look at the system's time zone each time it is asked, is asked once
// for each new one.
std::int64_t MemberSeconds(ZipWalk& walk, const Member& m) {
  const std::uint32_t stamp = (static_cast<std::uint32_t>(m.date) << 16) | m.time;
  if (walk.last_stamp != stamp) {
    walk.last_stamp = stamp;
    walk.last_seconds = DosTimeToSeconds(m.date, m.time);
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

  const bool keep_directories = walk.options.keep_directories;
  const bool directory_entry = IsDirectoryEntry(m.name);
  if (directory_entry && !keep_directories) return 0;
  // Flat: only the last component, split on both separators, so that no name climbs out.
  const std::string stored =
      keep_directories ? m.name
                       : safe_name::LastComponent(m.name, safe_name::PlatformRules().windows_names);
  const safe_name::Result safe =
      safe_name::MakeSafeRelativePath(stored, safe_name::PlatformRules());
  if (!safe.ok()) {
    ReportMemberFault(walk, m.name,
                      std::string(kUnsafeNameText) + safe_name::Describe(safe.refusal));
    ++walk.report.refused;
    return 0;
  }
  const std::string relative = safe.path;
  if (keep_directories) MakeDirectories(walk, relative, directory_entry);
  if (directory_entry) return 0;

  const std::string target = archives::InDestination(walk.options, relative);
  const bool exists = files::Exists(target);
  // A new target of a member a worker decodes; any other waits until every member before it
  // is told, as its question or its decoding may tell the user something.
  const bool handed = pipeline != nullptr && !exists && pipeline->Takes(m);
  if (pipeline != nullptr && !handed && !pipeline->Settle(walk, true)) return 1;
  // A member that cannot be decoded anyway never empties a file that is already there.
  const bool supported = m.compressed_size == 0 || MethodSupported(m.method);
  if (!supported && exists && !files::IsDirectory(target)) {
    ReportMemberFault(walk, m.name, kUnsupportedKeptText);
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
    ReportMemberFault(walk, m.name, kUnsupportedMethodText);
    ++walk.report.refused;
  } else if (MemberCrc(io) != m.crc || MemberBytesProduced(io) != m.uncompressed_size) {
    ReportMemberFault(walk, m.name, kCrcErrorText);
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

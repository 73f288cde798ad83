// Extracting one member: its safe target name, its directories, the replace question, the
// decoding by method, the CRC-32 check and the member's date.
#include <ctime>
#include <vector>

#include "archives/common/archive_settings.h"
#include "archives/common/safe_name.h"
#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_output.h"
#include "engine/inflate.h"
#include "engine/io.h"
#include "platform/files.h"
#include "platform/host.h"

namespace zip {

ZipEngine::ZipEngine() {
  io.source = &input;
  io.sink = &output;
}

ZipEngine zip_engine;
namespace {

constexpr const char* kUnsafeNameText = "This name is refused, the file is not extracted: ";
constexpr const char* kCrcErrorText =
    "CRC error: this file is damaged in the archive.\nWhat could be extracted has been kept.";
constexpr const char* kUnsupportedMethodText =
    "This compression method is not supported: the file is left empty.";

constexpr std::uint8_t kStored = 0;
constexpr std::uint8_t kShrunk = 1;
constexpr std::uint8_t kReducedFirst = 2;
constexpr std::uint8_t kReducedLast = 5;
constexpr std::uint8_t kImploded = 6;
constexpr std::uint8_t kDeflated = 8;

bool IsDirectoryEntry(const std::string& name) {
  return !name.empty() && name.back() == '/';
}

std::string InDestination(const std::string& relative) {
  if (zip_reader.destination.empty()) return relative;
  std::string path = zip_reader.destination;
  if (!host::IsPathSeparator(path.back())) path += host::PathSeparator();
  return path + relative;
}

// Creates every directory on the way to `relative` (and `relative` itself when asked).
void MakeDirectories(const std::string& relative, bool including_last) {
  const char separator = host::PathSeparator();
  std::size_t end = relative.find(separator);
  while (end != std::string::npos) {
    const std::string prefix = InDestination(relative.substr(0, end));
    if (!files::Exists(prefix)) files::MakeDirectory(prefix);
    end = relative.find(separator, end + 1);
  }
  if (including_last && !files::Exists(InDestination(relative)))
    files::MakeDirectory(InDestination(relative));
}

// False when the user keeps the existing target.
bool MayReplace(const std::string& target, const std::string& relative) {
  if (!files::Exists(target) || files::IsDirectory(target) || zip_reader.overwrite_all) return true;
  if (zip_reader.skip_all) return false;
  switch (host::AskReplace(zip_reader.archive_path, relative)) {
    case host::ReplaceAnswer::kYes:
      return true;
    case host::ReplaceAnswer::kAll:
      zip_reader.overwrite_all = true;
      return true;
    case host::ReplaceAnswer::kNone:
      zip_reader.skip_all = true;
      return false;
    case host::ReplaceAnswer::kNo:
      break;
  }
  return false;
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

// Decodes the member into the open target. False for a method that is not supported.
bool Decode(const Member& m) {
  const std::uint32_t limit = m.uncompressed_size;
  if (m.method == kStored) {
    CopyStored(limit);
  } else if (m.method == kShrunk) {
    Unshrink(limit);
  } else if (m.method >= kReducedFirst && m.method <= kReducedLast) {
    Unreduce(m.method - 1, limit);
  } else if (m.method == kImploded) {
    Explode(m.flags, limit);
  } else if (m.method == kDeflated) {
    // A damaged stream keeps what was flushed; the CRC-32 check reports it.
    engine::Inflater(zip_engine.io).Run();
  } else {
    return false;
  }
  FlushMemberOutput();
  return true;
}

void CloseTarget() {
  if (zip_engine.output.fd >= 0) files::Close(zip_engine.output.fd);
  zip_engine.output.fd = -1;
}

}  // namespace

int ExtractCurrentMember() {
  const Member& m = zip_reader.member;
  zip_engine.io.ResetCounters();
  zip_engine.io.disk_full = false;
  zip_engine.io.ClearStop();

  const bool keep_directories = archives::archive_settings.extract_keep_directories;
  const bool directory_entry = IsDirectoryEntry(m.name);
  if (directory_entry && !keep_directories) return 0;
  // Flat: only the last component, split on both separators, so that no name climbs out.
  const std::string stored =
      keep_directories ? m.name
                       : safe_name::LastComponent(m.name, safe_name::PlatformRules().windows_names);
  const safe_name::Result safe =
      safe_name::MakeSafeRelativePath(stored, safe_name::PlatformRules());
  if (!safe.ok()) {
    ShowMemberError(m.name, std::string(kUnsafeNameText) + safe_name::Describe(safe.refusal));
    ++zip_reader.report.refused;
    return 0;
  }
  const std::string relative = safe.path;
  if (keep_directories) MakeDirectories(relative, directory_entry);
  if (directory_entry) return 0;

  const std::string target = InDestination(relative);
  if (!MayReplace(target, relative)) return 0;
  zip_engine.output.fd = files::CreateTruncate(target, 0666);
  if (zip_engine.output.fd < 0) {
    ++zip_reader.report.refused;
    return 0;
  }
  if (zip_engine.target_named) zip_engine.target_named(target);

  StartMemberOutput();
  const bool supported = m.compressed_size == 0 || Decode(m);
  CloseTarget();
  if (zip_engine.io.disk_full) {  // reported; the rest would fail the same way
    ++zip_reader.report.damaged;
    return 1;
  }

  if (!supported) {
    ShowMemberError(m.name, kUnsupportedMethodText);
    ++zip_reader.report.refused;
  } else if (MemberCrc() != m.crc || MemberBytesProduced() != m.uncompressed_size) {
    ShowMemberError(m.name, kCrcErrorText);
    ++zip_reader.report.damaged;
  }
  zip_engine.io.ResetCounters();
  if (m.compressed_size == 0) return 0;  // an empty member keeps today's date

  const std::int64_t seconds = DosTimeToSeconds(m.date, m.time);
  if (seconds != -1) {
    host::SetFileTimes(target, seconds, seconds);
    host::FixCreationTime(target);
  }
  return 0;
}

}  // namespace zip

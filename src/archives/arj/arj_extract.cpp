// Extraction: the member checks, the target (directories, replace prompt, text mode), the
// decoding by method, then the date, the attributes and the CRC comparison.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "archives/arj/arj.h"
#include "archives/arj/arj_archive.h"
#include "archives/arj/arj_date.h"
#include "archives/arj/arj_decode.h"
#include "archives/arj/arj_header.h"
#include "archives/arj/arj_input.h"
#include "archives/arj/arj_output.h"
#include "archives/arj/arj_state.h"
#include "archives/arj/arj_volume.h"
#include "archives/arj/arj_walk.h"
#include "archives/common/member_folders.h"
#include "archives/common/replace_question.h"
#include "archives/common/safe_name.h"
#include "platform/files.h"
#include "platform/host.h"

namespace arj {
namespace {

constexpr std::uint8_t kGarbledFlag = 0x01;
constexpr std::uint8_t kMaxMinimumVersion = 3;
constexpr std::uint8_t kMethodStored = 0;
constexpr std::uint8_t kMethodFastest = 4;
constexpr std::uint8_t kFileTypeText = 1;
constexpr std::uint32_t kDosAttributeBits =
    host::kAttrReadOnly | host::kAttrHidden | host::kAttrSystem | host::kAttrArchive;
constexpr std::uint16_t kUnixOwnerWrite = 0200;

// Members this reader does not extract, skipped without a report (except enciphered ones); the
// report counts them all.
bool IsExtractable(ArjState& state, const MemberHeader& header) {
  if (header.minimum_version > kMaxMinimumVersion) return false;
  if (header.flags & kGarbledFlag) {
    ReportArj(state, {.code = archives::ProblemCode::kArjEncryptedMember, .member = header.name});
    return false;
  }
  if (header.method > kMethodFastest) return false;
  if (header.method == kMethodFastest && header.archiver_version == 1) return false;
  return header.file_type <= kFileTypeText;
}

// A part that goes on from the previous volume is no file of its own: its start is there.
bool BeginsHere(ArjState& state, const MemberHeader& header) {
  if ((header.flags & kFlagContinuesPreviousVolume) == 0) return true;
  ReportArj(state, {.code = archives::ProblemCode::kArjBeginsInPreviousVolume, .member = header.name});
  return false;
}

// The path of the target relative to the destination (empty: the destination itself), or
// nothing after a refusal report.
std::optional<std::string> TargetName(ArjState& state, const MemberHeader& header,
                                      bool directory_entry) {
  if (header.name_too_long) {
    ReportArj(state, {.code = archives::ProblemCode::kArjNameTooLong, .member = header.name});
    return std::nullopt;
  }
  // Flat: only the last component, split on both separators, so that no name climbs out.
  const bool keep_directories = state.options.keep_directories;
  const std::string stored =
      keep_directories
          ? header.name
          : safe_name::LastComponent(header.name, safe_name::PlatformRules().windows_names);
  const safe_name::Result safe =
      safe_name::MakeSafeRelativePath(stored, safe_name::PlatformRules());
  if (archives::NamesTheDestination(safe.refusal, directory_entry)) return std::string();
  if (!safe.ok()) {
    ReportArj(state, {.code = archives::ProblemCode::kArjUnsafeName, .member = header.name, .refusal = safe.refusal});
    return std::nullopt;
  }
  return safe.path;
}

// True when the target may be written: it does not exist, or the user agreed to replace it.
bool MayReplace(ArjState& state, const std::string& target, const std::string& relative) {
  if (!state.replace.MayWrite(*state.events, state.archive_path, target, relative)) return false;
  archives::AllowReplacing(target);  // an earlier extraction may have left it read-only
  return true;
}

// Stored data is copied in slices that end on 4096-byte boundaries of the archive.
void CopyStored(ArjState& state, std::uint32_t size) {
  std::int64_t position = state.header.data_offset;
  while (size > 0 && !state.read_error) {
    const std::uint32_t to_boundary = static_cast<std::uint32_t>(
        kDataBufferSize - static_cast<std::uint64_t>(position) % kDataBufferSize);
    const std::uint32_t slice = std::min(size, to_boundary);
    if (!ReadArchive(state, state.data_buffer.data(), slice)) return;
    WriteMemberBytes(state, state.data_buffer.data(), slice);
    AddProgress(state, slice, true);
    position += slice;
    size -= slice;
  }
}

void DecodeMember(ArjState& state, const MemberHeader& header) {
  if (header.method == kMethodStored) {
    CopyStored(state, header.compressed_size);
    return;
  }
  StartMemberData(state, header.compressed_size);
  if (header.method == kMethodFastest) {
    DecodeFastest(state, header.original_size);
  } else {
    DecodeCompressed(state, header.original_size);
  }
}

enum class Continuation { kWhole, kDamaged, kNotFound };

// The walk over the volume that holds the next part of `part`, a member that goes on in the
// next volume after the one at `volume`; null (nothing reported) when it holds none.
std::unique_ptr<ArjState> NextPart(const ArjState& state, const std::string& volume,
                                   const MemberHeader& part, std::uint64_t written) {
  auto next = std::make_unique<ArjState>();
  next->archive_path = volume;
  next->options = state.options;
  next->events = state.events;
  next->probe = true;  // a volume that holds no archive is told as the member's rest missing
  if (!files::Exists(volume) || !BeginArjWalk(*next)) return nullptr;
  const MemberHeader& h = next->header;
  if (!NextArjMember(*next) || h.name != part.name ||
      (h.flags & kFlagContinuesPreviousVolume) == 0 || h.continued_at != written ||
      (h.flags & kGarbledFlag) != 0 || !IsExtractable(*next, h)) {
    EndArjWalk(*next);
    return nullptr;
  }
  return next;
}

// Decodes into `fd` the parts of the member just written that the next volumes hold, each
// with its own CRC, as long as each says that another follows.
Continuation ExtractContinuation(ArjState& state, int fd, archives::ExtractReport& report) {
  std::string volume = state.archive_path;
  MemberHeader part = state.header;
  std::uint64_t written = part.original_size;
  while ((part.flags & kFlagContinuedInNextVolume) != 0) {
    volume = NextVolumePath(volume);
    const std::unique_ptr<ArjState> next =
        volume.empty() ? nullptr : NextPart(state, volume, part, written);
    if (next == nullptr) {
      ReportArj(state, {.code = archives::ProblemCode::kArjRestNotFound, .member = part.name, .path = volume});
      return Continuation::kNotFound;
    }
    part = next->header;
    BeginMemberOutput(*next, fd, part.file_type == kFileTypeText, part.host_os != 0);
    DecodeMember(*next, part);
    next->output_fd = -1;  // the member's target: closed by the walk that opened it
    const bool cut_short = next->write_failed || next->read_error;
    EndArjWalk(*next);
    if (cut_short) return Continuation::kDamaged;
    if (next->output_crc != part.file_crc) {
      ++state.summary.error_count;
      ++report.damaged;
      ReportArj(state, {.code = archives::ProblemCode::kArjCrcMismatch, .member = part.name});
    }
    written += part.original_size;
  }
  return Continuation::kWhole;
}

std::uint32_t TargetAttributes(const MemberHeader& header) {
  if (header.host_os == kHostUnix) {
    // UNIX permission bits, not DOS attributes.
    return host::kAttrNormal | ((header.access_mode & kUnixOwnerWrite) ? 0 : host::kAttrReadOnly);
  }
  return host::kAttrNormal | (header.access_mode & kDosAttributeBits);
}

// A test of the member and of its parts in the next volumes: decoded into nothing, its CRC
// compared.
void CheckCurrentMember(ArjState& state, archives::ExtractReport& report) {
  const MemberHeader& header = state.header;
  if (!header.name.empty() && header.name.back() == '/') return;
  const int fd = files::OpenDiscard();
  if (fd < 0) {
    ++report.refused;
    return;
  }
  BeginMemberOutput(state, fd, header.file_type == kFileTypeText, header.host_os != 0);
  DecodeMember(state, header);
  const bool cut_short = state.write_failed || state.read_error;
  const Continuation rest =
      cut_short ? Continuation::kWhole : ExtractContinuation(state, fd, report);
  files::Close(fd);
  state.output_fd = -1;
  if (cut_short || rest != Continuation::kWhole) {
    if (rest == Continuation::kNotFound)
      ++report.refused;
    else
      ++report.damaged;
    return;
  }
  if (state.output_crc != header.file_crc) {
    ++state.summary.error_count;
    ++report.damaged;
    ReportArj(state, {.code = archives::ProblemCode::kArjCrcMismatch, .member = header.name});
  }
}

void ExtractCurrentMember(ArjState& state, archives::ExtractReport& report) {
  const MemberHeader& header = state.header;
  if (!IsExtractable(state, header) || !BeginsHere(state, header)) {
    ++report.refused;
    return;
  }
  if (state.options.check_only) {
    CheckCurrentMember(state, report);
    return;
  }
  const bool keep_directories = state.options.keep_directories;
  const bool directory_entry = !header.name.empty() && header.name.back() == '/';
  if (directory_entry && !keep_directories) return;
  const std::optional<std::string> relative = TargetName(state, header, directory_entry);
  if (!relative) {
    ++report.refused;
    return;
  }
  const std::string target = archives::InDestination(state.options, *relative);
  if (keep_directories) archives::CreateFoldersOnPath(target, directory_entry);
  if (directory_entry) return;
  if (!MayReplace(state, target, *relative)) return;
  const int fd = files::CreateTruncate(target, 0666);
  if (fd < 0) {
    ReportArj(state, {.code = archives::ProblemCode::kArjCannotCreate, .member = header.name});
    ++report.refused;
    return;
  }
  BeginMemberOutput(state, fd, header.file_type == kFileTypeText, header.host_os != 0);
  DecodeMember(state, header);
  const bool cut_short = state.write_failed || state.read_error;
  const Continuation rest =
      cut_short ? Continuation::kWhole : ExtractContinuation(state, fd, report);
  files::Close(fd);
  state.output_fd = -1;
  // A member cut short by a full disk or an unreadable archive would pass for a whole one
  // (its CRC is taken over the decoded bytes): it goes, and a report already said why. So
  // does a member whose rest is not in the next volume.
  if (cut_short || rest != Continuation::kWhole) {
    files::Remove(target);
    if (rest == Continuation::kNotFound)
      ++report.refused;
    else
      ++report.damaged;
    return;
  }
  const std::int64_t when = MemberTimestamp(header);
  if (when != -1) {  // a date the system cannot represent leaves today's
    host::SetFileTimes(target, when, when);
    host::FixCreationTime(target);
  }
  host::WriteAttributes(target, TargetAttributes(header));
  // After a read error the archive's report has said it all.
  if (!state.read_error && state.output_crc != header.file_crc) {
    ++state.summary.error_count;
    ++report.damaged;
    ReportArj(state, {.code = archives::ProblemCode::kArjCrcMismatch, .member = header.name});
  }
}

// The walk of an extraction that `state` has been given.
archives::ExtractReport ExtractMembers(ArjState& state) {
  state.events->ExtractionBegins();
  if (!BeginArjWalk(state)) return archives::ExtractReport::ArchiveFailed();
  if (state.mode == Mode::kExtractAll) state.progress_total = state.archive_size;
  archives::ExtractReport report;
  while (NextArjMember(state)) {
    if (state.mode == Mode::kExtractOne) {
      if (state.wanted_names.count(state.header.name) == 0) continue;
      state.summary.wanted_found = true;
      state.progress_total = state.header.compressed_size;
      state.progress_done = 0;
      state.progress_mark = 0;
    }
    ExtractCurrentMember(state, report);
  }
  EndArjWalk(state);
  report.archive_failed = state.read_error || state.header_errors > 0;
  return report;
}

// Extracts from `input`, or from the file at `path` when there is none: every member, or
// only those stored under one of `wanted_names` (kExtractOne).
archives::ExtractReport Extract(archives::ArchiveInput* input, const std::string& path, Mode mode,
                                archives::MemberNames wanted_names,
                                archives::ExtractOptions options, archives::Events& events,
                                Summary& summary) {
  const auto state = std::make_unique<ArjState>();
  state->input = input;
  state->archive_path = path;
  state->mode = mode;
  state->wanted_names = std::move(wanted_names);
  state->options = std::move(options);
  state->events = &events;
  const archives::ExtractReport report = ExtractMembers(*state);
  summary = state->summary;
  return report;
}

}  // namespace

archives::ExtractReport ExtractArjArchive(archives::ArchiveInput& input, const std::string& path,
                                          archives::ExtractOptions options,
                                          archives::Events& events, Summary& summary) {
  return Extract(&input, path, Mode::kExtractAll, {}, std::move(options), events, summary);
}

archives::ExtractReport ExtractArjArchive(const std::string& path, archives::ExtractOptions options,
                                          archives::Events& events, Summary& summary) {
  return Extract(nullptr, path, Mode::kExtractAll, {}, std::move(options), events, summary);
}

archives::ExtractReport ExtractArjArchive(const std::string& path, archives::ExtractOptions options,
                                          archives::Events& events) {
  Summary summary;
  return ExtractArjArchive(path, std::move(options), events, summary);
}

archives::ExtractReport ExtractArjMember(archives::ArchiveInput& input, const std::string& path,
                                         const std::string& member_name,
                                         archives::ExtractOptions options, archives::Events& events,
                                         Summary& summary) {
  return Extract(&input, path, Mode::kExtractOne, {member_name}, std::move(options), events,
                 summary);
}

archives::ExtractReport ExtractArjMember(const std::string& path, const std::string& member_name,
                                         archives::ExtractOptions options, archives::Events& events,
                                         Summary& summary) {
  return Extract(nullptr, path, Mode::kExtractOne, {member_name}, std::move(options), events,
                 summary);
}

archives::ExtractReport ExtractArjMember(const std::string& path, const std::string& member_name,
                                         archives::ExtractOptions options,
                                         archives::Events& events) {
  Summary summary;
  return ExtractArjMember(path, member_name, std::move(options), events, summary);
}

archives::ExtractReport ExtractArjMembers(const std::string& path,
                                          const archives::MemberNames& names,
                                          archives::ExtractOptions options,
                                          archives::Events& events) {
  Summary summary;
  return Extract(nullptr, path, Mode::kExtractOne, names, std::move(options), events, summary);
}

}  // namespace arj

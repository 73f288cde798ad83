// What the files of the ZIP reader share among themselves: the state of one operation and
// the steps that work on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "archives/common/member_names.h"
#include "archives/common/replace_question.h"
#include "archives/common/safe_name.h"
#include "archives/zip/zip_extract_pipeline.h"
#include "archives/zip/zip_output.h"
#include "archives/zip/zip_reader.h"

namespace zip {

enum class Mode { kList, kExtractAll, kExtractOne };

// One listing or extraction: the archive, what the caller asked for, what the walk found so
// far and the engine it decodes through.
struct ZipWalk {
  ZipWalk(archives::ArchiveInput& archive, const std::string& path, Mode walk_mode,
          archives::Events& walk_events)
      : input(archive), archive_path(path), mode(walk_mode), events(walk_events), engine(archive) {}

  archives::ArchiveInput& input;
  std::int64_t archive_size = 0;
  std::string archive_path;
  Mode mode;
  archives::Events& events;
  archives::ExtractOptions options;
  archives::MemberNames wanted_names;         // extract one: the stored names to match exactly
  archives::EntryList* entry_list = nullptr;  // where the listing's entries go
  ZipListing listing;
  archives::ReplaceQuestion replace;  // answered once for the whole extraction
  archives::ExtractReport report;  // of the extraction walking now
  std::optional<std::uint32_t> last_stamp;       // a member's date and time, as stored
  std::int64_t last_seconds = -1;                // and in seconds
  Member member;
  ZipEngine engine;
  // Extracting on several threads: the workers that decode members the walk hands them.
  std::unique_ptr<ExtractPipeline> pipeline;
};

// Reports a fault of the archive, with its path.
void ReportArchiveFault(ZipWalk& walk, archives::ProblemCode code);
// Reports a fault of one member, with its name.
void ReportMemberFault(ZipWalk& walk, const std::string& member_name, archives::ProblemCode code,
                       safe_name::Refusal refusal = safe_name::Refusal::kNone);

// The extension of a path from its last dot, in lower case ("" without a dot).
std::string LowerExtension(const std::string& path);

// The entry of a member as the listing yields it.
archives::Entry EntryOf(const Member& member);
// The listing line of a member.
std::string FormatListingLine(const Member& member);

// Walks the archive's members, by its central directory or else by its records from the first
// byte: 0 when the walk went through, 1 when it stopped on an error (reported).
int WalkArchive(ZipWalk& walk);

// Lists or extracts walk.member, whose data starts at the archive's current position. 0 to
// go on, 1 when the walk must stop.
int HandleMember(ZipWalk& walk);

// The mode targets are created with, before the creation mask.
inline constexpr int kNewFileMode = 0666;

// Gives an extracted target the mode a Unix system stored for its member, masked as a new
// file's mode is (nothing on Windows, which keeps its attributes as they are). `created`:
// this extraction made the target.
void ApplyUnixMode(const std::string& target, const Member& m, bool created);

// Extracts walk.member, whose data starts at the archive's current position.
// 0 to go on with the walk, 1 when the walk must stop (a full disk has been reported).
int ExtractCurrentMember(ZipWalk& walk);

// The decoders. Each reads the member's data through the engine's input buffer (limited
// to the member by the read allowance) and never produces more than `limit` bytes.
void CopyStored(engine::IoContext& io, std::uint64_t limit);
void Unshrink(engine::IoContext& io, std::uint64_t limit);
void Unreduce(engine::IoContext& io, int factor, std::uint64_t limit);
void Explode(engine::IoContext& io, std::uint8_t flags, std::uint64_t limit);

}  // namespace zip

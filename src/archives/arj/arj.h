// The ARJ reader: lists ARJ archives (also behind a self-extracting stub) and extracts
// stored, compressed (methods 1 to 3) and fastest (method 4) members. It never writes ARJ.
// Every call walks the archive with state of its own, so calls may run at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archives/common/archive_input.h"
#include "archives/common/entry.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/extract_report.h"
#include "archives/common/member_names.h"

namespace arj {

inline constexpr std::size_t kNameBufferSize = 512;  // with its terminating zero

// What a walk leaves beside its entries or its extraction report.
struct Summary {
  bool not_arj = false;  // the probe found no ARJ archive
  std::uint32_t member_count = 0;
  std::uint64_t total_uncompressed = 0;  // 64 bits: members of up to 4 GiB add up past it
  std::uint64_t total_compressed = 0;
  int error_count = 0;        // members whose CRC did not match
  bool wanted_found = false;  // the member asked for by name was in the archive
};

// Appends one entry per member to `entries`. 0 on success, 1 when an error was reported, -1
// when the probe found no ARJ archive. With `probe` (the explorer probing a self-extractor)
// a file that holds no ARJ archive is not reported. The archive is read through `input`;
// `path` names it in the reports.
int ListArjArchive(archives::ArchiveInput& input, const std::string& path, bool probe,
                   archives::EntryList& entries, archives::Events& events, Summary& summary);
// The same over the file at `path`.
int ListArjArchive(const std::string& path, bool probe, archives::EntryList& entries,
                   archives::Events& events, Summary& summary);
// The same as listing lines, without probing.
int ListArjArchive(const std::string& path, std::vector<std::string>& lines,
                   archives::Events& events);

// "%8u%8u%6u Kb%6u Kb %s %s %-s": the compressed and the uncompressed size, both in Kb, the
// date and time, the method (six characters) and the name.
std::string FormatListingLine(const archives::Entry& entry);

// The entry's method as a listing shows it: "crypte" when garbled, "mthNNN" when unknown.
std::string MethodName(const archives::Entry& entry);

// Extracts every member, or only the member whose stored name equals `member_name`: the
// members refused (silently skipped ones included) or found damaged, and whether the
// archive itself failed.
archives::ExtractReport ExtractArjArchive(archives::ArchiveInput& input, const std::string& path,
                                          archives::ExtractOptions options,
                                          archives::Events& events, Summary& summary);
archives::ExtractReport ExtractArjArchive(const std::string& path, archives::ExtractOptions options,
                                          archives::Events& events, Summary& summary);
archives::ExtractReport ExtractArjArchive(const std::string& path, archives::ExtractOptions options,
                                          archives::Events& events);
archives::ExtractReport ExtractArjMember(archives::ArchiveInput& input, const std::string& path,
                                         const std::string& member_name,
                                         archives::ExtractOptions options, archives::Events& events,
                                         Summary& summary);
archives::ExtractReport ExtractArjMember(const std::string& path, const std::string& member_name,
                                         archives::ExtractOptions options, archives::Events& events,
                                         Summary& summary);
archives::ExtractReport ExtractArjMember(const std::string& path, const std::string& member_name,
                                         archives::ExtractOptions options,
                                         archives::Events& events);
// The members stored under any of `names`, in one walk.
archives::ExtractReport ExtractArjMembers(const std::string& path,
                                          const archives::MemberNames& names,
                                          archives::ExtractOptions options,
                                          archives::Events& events);

}  // namespace arj

// The listing: one fixed-column line per member for the explorer's entry list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "archives/common/archive_input.h"
#include "archives/common/entry.h"
#include "archives/common/session.h"
#include "archives/tar/tar_archive.h"

namespace tar {

// Where the explorer finds the name and the info text in a TAR listing line.
inline constexpr std::size_t kListingNameColumn = 33;
inline constexpr std::size_t kListingInfoColumn = 8;

// "%8u%6u Kb %.2d/%.2d/%.2d %.2d:%.2d %-s": size, size in Kb rounded up, the date and time,
// the name. Sizes of 100,000,000 bytes and more widen their field.
std::string FormatListingLine(const archives::Entry& entry);
// The same for a member of `size` bytes made at `mtime` (seconds since 1970, shown in UTC).
std::string FormatListingLine(std::uint64_t size, std::int64_t mtime, const std::string& name);

// Appends the entry of the current header to the entry list and counts it in the session.
void TarAnnounceEntry(Operation& op);

// Lists the archive into `entries` (appending); sets or clears the session's
// `archive_invalid` and counts the entries there.
void TarListArchive(archives::Session& session, const std::string& archive_path,
                    archives::EntryList& entries, archives::Events& events);
// The same over the bytes of `input`, the reports naming it `archive_name`.
void TarListArchive(archives::Session& session, archives::ArchiveInput& input,
                    const std::string& archive_name, archives::EntryList& entries,
                    archives::Events& events);
// The same as listing lines.
void TarListArchive(archives::Session& session, const std::string& archive_path,
                    std::vector<std::string>& lines, archives::Events& events);

}  // namespace tar

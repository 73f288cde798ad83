/*
 * Lists a TAR archive, member by member, into an entry list or into fixed-column listing lines.
 * The entry points find the archive's size, either by stat or by seeking a given input to its end,
 * and turn away sizes that cannot hold an archive. Otherwise they hand ListMember to the scanner,
 * which calls it once for each member header. Each member is counted in the session and, when an
 * entry list is attached, turned into an Entry; then its extension blocks and data are skipped.
 * FormatListingLine turns entries into text.
 */
#include "archives/tar/tar_list.h"

#include <array>
#include <cinttypes>
#include <cstdio>

#include "archives/tar/tar_header.h"
#include "archives/tar/tar_messages.h"
#include "archives/tar/tar_record.h"
#include "archives/tar/tar_scan.h"
#include "archives/tar/tar_sparse.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tar {
namespace {

// Seconds since 1970 as a UTC calendar time, for any 64-bit value on every platform.
archives::EntryTime BreakDownUtc(std::int64_t t) {
  // Division truncates toward zero, so a negative time leaves a negative remainder, which is moved
  // into 0..86399 by borrowing a day: t = -1 gives days 0 and seconds -1, then days -1 and seconds
  // 86399, that is 23:59:59.
  std::int64_t days = t / 86400;
  std::int64_t seconds = t % 86400;
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  // Days are shifted so that each 400-year era of 146,097 days begins on a March 1; the era is
  // floored for negative days. Traced for t = 0: days 719468, era 4, doe 135080, yoe 369, doy 306,
  // mp 10, giving day 1, month 1 and year 1970.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  // yoe is the year within the era (0..399), found by taking away the leap days of every 4th,
  // 100th and 400th year.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March, so January and February end the computed year and belong to the
  // next calendar year.
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year),
          static_cast<int>(month),
          static_cast<int>(day),
          static_cast<int>(seconds / 3600),
          static_cast<int>(seconds % 3600 / 60),
          static_cast<int>(seconds % 60)};
}

// The header is held while it is announced, then released. IsExtended reads it before its block is
// consumed, because once it is no longer held a refill may overwrite the block. The data is
// skipped by the stored size, not the expanded one.
void ListMember(Operation& op) {
  TarArchive& ar = op.archive;
  std::uint8_t* header = ar.current_header;
  TarHoldHeader(op, header);
  TarAnnounceEntry(op);
  TarHoldHeader(op, nullptr);
  const bool extended = IsExtended(header);
  TarUseBlock(op, header);
  if (extended) TarSkipExtensionBlocks(op);
  TarSkipMember(op, ar.status.size);
}

// A '5' flag or a trailing slash makes a directory whatever the flag; '1' and '2' are links; '0',
// NUL, '7' and 'S' are files; any other flag is kOther.
archives::EntryKind KindOf(char typeflag, const std::string& name) {
  if (typeflag == '5' || (!name.empty() && name.back() == '/'))
    return archives::EntryKind::kDirectory;
  if (typeflag == '1' || typeflag == '2') return archives::EntryKind::kLink;
  if (typeflag == '0' || typeflag == '\0' || typeflag == '7' || typeflag == 'S')
    return archives::EntryKind::kFile;
  return archives::EntryKind::kOther;
}

// An archive of one record or more, or a shorter one of whole blocks: writers that block
// their archives by fewer than 20 blocks (tar -b 4 does) end them before 10,240 bytes.
bool ReadableSize(std::int64_t size) {
  // Four blocks of 512 bytes, 2048 bytes, pass; 0, -1 (no file) and 1000 do not.
  return size >= kMinimumArchiveSize ||
         (size > 0 && size % static_cast<std::int64_t>(kBlockSize) == 0);
}

// Lists through `op` an archive of `size` bytes (-1: there is none).
void ListArchive(Operation& op, std::int64_t size, archives::EntryList& entries) {
  archives::Session& s = op.session;
  // The counts are cleared before the size check, so a rejected archive reports zero entries and
  // zero bytes.
  s.entry_count = 0;
  s.byte_total = 0;
  if (!ReadableSize(size)) {
    TarReport(op, {.code = archives::ProblemCode::kTarListNotValid, .path = op.archive.path});
    s.archive_invalid = true;
    return;
  }
  s.archive_invalid = false;
  s.listing_level = 1;
  // ListMember's announcements append to the caller's list through this pointer.
  op.entries = &entries;
  TarScanArchive(op, ListMember);
  TarCleanup(op);
}

}  // namespace

std::string FormatListingLine(const archives::Entry& entry) {
  const archives::EntryTime& t = entry.time;
  std::array<char, 64> head{};
  // For 1536 bytes the size columns read "    1536     2 Kb": Kb rounds up, (1536 + 1023) / 1024 =
  // 2. The year is cut to two digits and kept non-negative, so year -1 shows as 99.
  std::snprintf(head.data(), head.size(), "%8" PRIu64 "%6" PRIu64 " Kb %.2d/%.2d/%.2d %.2d:%.2d ",
                entry.size, (entry.size + 1023) / 1024, t.day, t.month,
                ((t.year % 100) + 100) % 100, t.hour, t.minute);
  // While the sizes fit their fields, the head is 8 + 6 + 4 + 8 + 1 + 5 + 1 = 33 characters, so
  // the name starts at kListingNameColumn.
  return std::string(head.data()) + entry.name;
}

std::string FormatListingLine(std::uint64_t size, std::int64_t mtime, const std::string& name) {
  archives::Entry entry;
  entry.name = name;
  entry.size = size;
  entry.time = BreakDownUtc(mtime);
  return FormatListingLine(entry);
}

void TarAnnounceEntry(Operation& op) {
  const TarArchive& ar = op.archive;
  // The held header is preferred, because ReadRecord copies a held header out of the buffer into
  // the holding block before refilling it.
  const std::uint8_t* header = ar.held_header != nullptr ? ar.held_header : ar.current_header;
  // A sparse member counts as the file it expands to.
  const auto size = static_cast<std::uint64_t>(ExpandedSize(ar, header));
  // Counting happens even when no entry list is attached.
  ++op.session.entry_count;
  op.session.byte_total += size;
  if (op.entries == nullptr) return;
  archives::Entry entry;
  entry.name = ar.member_name.value_or(std::string());
  entry.size = size;
  entry.packed = static_cast<std::uint64_t>(ar.status.size);  // the bytes stored
  // A pax mtime overrides the header field. An unreadable field parses as -1, which shows as the
  // last second before 1970.
  entry.time =
      BreakDownUtc(ar.pax_mtime.value_or(FromOctalField(kWideWidth, header + kMtimeOffset)));
  entry.kind = KindOf(Typeflag(header), entry.name);
  op.entries->push_back(std::move(entry));
}

void TarListArchive(archives::Session& session, const std::string& archive_path,
                    std::vector<std::string>& lines, archives::Events& events) {
  archives::EntryList entries;
  TarListArchive(session, archive_path, entries, events);
  archives::AppendListingLines(entries, FormatListingLine, lines);
}

void TarListArchive(archives::Session& session, const std::string& archive_path,
                    archives::EntryList& entries, archives::Events& events) {
  Operation op(session, archive_path, events);
  files::FileStatus status;
  // -1 when the file cannot be stat'ed; ListArchive then reports the archive as not valid.
  const std::int64_t size = files::Stat(archive_path, status) ? status.size : -1;
  if (ReadableSize(size)) {
    const std::uint32_t attributes = host::ReadAttributes(archive_path);
    if (attributes != host::kAttrInvalid && (attributes & host::kAttrReadOnly) != 0)
      host::WriteAttributes(archive_path, attributes & ~host::kAttrReadOnly);
  }
  ListArchive(op, size, entries);
}

void TarListArchive(archives::Session& session, archives::ArchiveInput& input,
                    const std::string& archive_name, archives::EntryList& entries,
                    archives::Events& events) {
  Operation op(session, archive_name, events);
  op.archive.given_input = &input;
  // The end position serves as the size; the input is left positioned at its end.
  ListArchive(op, input.Seek(0, SEEK_END), entries);
}

}  // namespace tar

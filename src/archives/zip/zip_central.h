// The central directory that the end record at the end of the file describes: the sizes,
// offsets and flags of every member, also of those whose local header defers its sizes to a
// data descriptor or holds ZIP64 markers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archives/common/archive_input.h"
#include "archives/zip/zip_reader.h"

namespace zip {

struct CentralEntry {
  Member member;                  // every field but data_offset
  std::int64_t local_header = 0;  // where the member's local header starts in the file
  std::string record;             // the entry's own bytes, when the caller asked for them
};

struct CentralDirectory {
  std::vector<CentralEntry> entries;  // in the directory's order
  std::int64_t start = 0;             // where the directory starts: every member lies before
  std::int64_t shift = 0;             // what a stub in front moved every offset by
  std::string comment;                // the archive's comment, with the records
};

// Whether the reading keeps each entry's bytes and the archive comment (for a rewrite,
// which copies them as they stand).
enum class KeepRecords : bool { kNo, kYes };

// The directory, when the file ends with an end record (ZIP64 or not) of a single-disk
// archive whose directory reads whole and whose every member, header and data, lies inside
// the file before the directory. A stub in front of the archive (a self-extractor) moves every
// offset by its size. Nothing when any of that fails: the caller walks the records instead.
std::optional<CentralDirectory> ReadCentralDirectory(archives::ArchiveInput& input,
                                                     KeepRecords keep = KeepRecords::kNo);

}  // namespace zip

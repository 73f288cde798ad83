// The central directory that the end record at the end of the file describes: the sizes,
// offsets and flags of every member, also of those whose local header defers its sizes to a
// data descriptor or holds ZIP64 markers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "archives/common/archive_input.h"
#include "archives/zip/zip_reader.h"

namespace zip {

struct CentralEntry {
  Member member;                  // every field but data_offset
  std::int64_t local_header = 0;  // where the member's local header starts in the file
};

struct CentralDirectory {
  std::vector<CentralEntry> entries;  // in the directory's order
  std::int64_t start = 0;             // where the directory starts: every member lies before
};

// The directory, when the file ends with an end record (ZIP64 or not) of a single-disk
// archive whose directory reads whole and whose every member, header and data, lies inside
// the file before the directory. A stub in front of the archive (a self-extractor) moves every
// offset by its size. Nothing when any of that fails: the caller walks the records instead.
std::optional<CentralDirectory> ReadCentralDirectory(archives::ArchiveInput& input);

}  // namespace zip

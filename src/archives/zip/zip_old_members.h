// The members of an archive as a rewrite copies them: the bytes of each one (its local
// header, its data and its data descriptor, as they stand) and its central directory entry.
// Only an archive whose central directory accounts for every member is taken: a stub in
// front (a self-extractor), members that overlap, or a directory that does not match the
// members' own headers would make a copy that no longer says what the archive held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archives/common/archive_input.h"
#include "archives/zip/zip_central.h"

namespace zip {

struct OldMember {
  CentralEntry entry;       // with its record
  std::int64_t length = 0;  // bytes from its local header on
};

struct OldArchive {
  std::vector<OldMember> members;  // in the directory's order
  std::string comment;
};

enum class OldArchiveFault {
  kNone,
  kSelfExtractor,     // bytes stand in front of the first member
  kNoSoundDirectory,  // no central directory, or one the members do not bear out
  kReadFailed,
};

// Reads the archive's directory and finds every member's bytes.
OldArchiveFault ReadOldArchive(archives::ArchiveInput& input, OldArchive& archive);

}  // namespace zip

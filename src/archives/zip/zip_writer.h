// The ZIP writer: creates archives, adds files and folders to them and deletes members. A
// change never edits the archive in place: the new archive is written beside it under a
// name of its own, reaches the disk, and one rename puts it in the old one's place. Until
// that rename the archive is the old one, whole; after it, the new one, whole. Whatever
// fails before (a full disk, a read error, an interrupt) leaves the archive as it was and
// removes the copy.
//
// The members that stay are copied as they stand (their compressed bytes, extra fields and
// comments; only where their local header now lies is rewritten). New members are deflated
// at the options' level, or stored when deflate would not make them smaller; small ones are
// compressed whole on up to `threads` workers at once, large ones streamed through the
// block-parallel compressor. The archive's bytes are the same for any number of threads
// from two up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archives/common/events.h"

namespace zip {

struct WriteOptions {
  int level = 6;  // 1 to 9
  unsigned threads = 1;
  // A file keeps its folders in its name; off: its own name alone, and a folder given
  // brings only the files directly in it.
  bool keep_directories = true;
};

struct ArchiveChanges {
  // Files and folders to add ('/' between components). A member of the same name as one
  // added is replaced.
  std::vector<std::string> add;
  // Members to delete, by their names as the listing gives them: the first of each name.
  std::vector<std::string> remove;
};

enum class WriteStatus {
  kWritten,      // the archive holds the changes
  kUnchanged,    // nothing to change: the archive is as it was (none is made)
  kRefused,      // the archive is not one this writer changes (reported)
  kFailed,       // reading or writing failed (reported); the archive is as it was
  kInterrupted,  // the user stopped it; the archive is as it was
};

struct WriteOutcome {
  WriteStatus status = WriteStatus::kUnchanged;
  std::uint32_t added = 0;             // new members written (those that replace included)
  std::uint32_t removed = 0;           // members deleted or replaced
  std::vector<std::string> not_found;  // names to delete that no member has
};

// Applies `changes` to the archive at `path`, made when it does not exist. The user is told
// of each problem through `events`, which also connect the engine (progress, interrupt).
WriteOutcome ChangeZipArchive(const std::string& path, const ArchiveChanges& changes,
                              const WriteOptions& options, archives::Events& events);

// An empty archive at `path` (which must not exist): true when made.
bool CreateZipArchive(const std::string& path, archives::Events& events);

}  // namespace zip

// What lasts across the operations on one open archive: whoever opens an archive (the
// explorer's model, the console) owns one of these and hands it to every operation on it.
#pragma once

#include <cstdint>

namespace archives {

struct Session {
  // The last listing found the archive unusable, or a recovery was declined: the later
  // extractions, adds and deletions refuse it.
  bool archive_invalid = false;
  // Reads that failed while working on this archive; past a limit the reader gives up.
  int run_read_failures = 0;
  // Listings, whole extractions and creations run so far: before the first, a short record
  // is not reported and an add announces no entries.
  int listing_level = 0;
  // The totals of the last listing, carried on by the adds that follow it.
  std::uint32_t entry_count = 0;
  std::uint64_t byte_total = 0;
};

}  // namespace archives

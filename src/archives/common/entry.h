// One archive member as data: what each reader's listing yields and what the explorer's model
// and the listing lines are built from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archives {

enum class EntryKind { kFile, kDirectory, kLink, kOther };

// The member's time as its calendar fields: UTC for TAR, local time for ZIP and ARJ.
struct EntryTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct Entry {
  std::string name;          // the stored name's bytes, '/' between directory levels
  std::uint64_t size = 0;    // uncompressed size in bytes
  std::uint64_t packed = 0;  // compressed size in bytes (TAR: the size)
  EntryTime time;
  int method = 0;  // the format's own method number (TAR: 0)
  EntryKind kind = EntryKind::kFile;
  bool enciphered = false;  // ZIP's enciphered flag, ARJ's garbled flag
};

using EntryList = std::vector<Entry>;

// The listing line of one entry, by the formatter of its archive's kind.
using LineFormatter = std::string (*)(const Entry&);

// Appends the listing lines of `entries` to `lines`, in their order.
void AppendListingLines(const EntryList& entries, LineFormatter format,
                        std::vector<std::string>& lines);

}  // namespace archives

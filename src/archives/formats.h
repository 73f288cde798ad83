// The archive formats the readers know, as one table: what each can do (list, extract, and
// for the writable ones create archives, add and remove members) and what its entries carry
// beside their size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archives/common/add_options.h"
#include "archives/common/entry.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/extract_report.h"
#include "archives/common/member_names.h"
#include "archives/common/session.h"

namespace archives {

enum class FormatId : int { kTar = 1, kZip = 2, kArj = 3 };

// What a listing (or an add, which lists the entries it writes) leaves beside its entries.
struct ListOutcome {
  bool failed = false;           // a problem was reported, or the probe found nothing
  bool valid = true;             // false: the file is no readable archive (ZIP only)
  bool not_this_format = false;  // the probe found no archive of this format
  std::uint32_t entries = 0;
  std::uint64_t size = 0;    // sum of the uncompressed sizes
  std::uint64_t packed = 0;  // sum of the compressed sizes (not kept for TAR)
};

struct ArchiveFormat {
  FormatId id;
  const char* extension;  // lower case, with its dot
  const char* label;      // the format's name in the explorer's texts
  // The entries carry their compressed size (TAR stores members as they are).
  bool has_packed_sizes;
  // The name of an entry's method as a listing shows it (6 characters); null when the format
  // has no methods.
  std::string (*method_name)(const Entry& entry);
  // Appends the archive's entries. With `probe` a file that holds no archive of this format
  // is answered by not_this_format, silently (ARJ; the others ignore it).
  // Every operation asks and reports through the `events` it is given , and keeps what must outlast it in the `session` of the open
  // archive (TAR; the others ignore it).
  ListOutcome (*list)(Session& session, const std::string& path, bool probe, EntryList& entries,
                      Events& events);
  ExtractReport (*extract_all)(Session& session, const std::string& path, ExtractOptions options,
                               Events& events);
  // The members stored under exactly one of `names`, in one walk over the archive.
  ExtractReport (*extract_named)(Session& session, const std::string& path,
                                 const MemberNames& names, ExtractOptions options,
                                 Events& events);
  // Null for read-only formats. Adds files and folders ('/' separators) and leaves in
  // `entries` the archive's entries afterwards: TAR names each new member apart from
  // `entries` and appends it; ZIP replaces a member of the same name and lists the archive
  // it wrote. The outcome counts the whole archive.
  ListOutcome (*add)(Session& session, const std::string& archive,
                     const std::vector<std::string>& paths, AddOptions options, EntryList& entries,
                     Events& events);
  // Null for read-only formats. Removes the first member of that name (true when removed).
  bool (*remove)(Session& session, const std::string& archive, const std::string& name,
                 Events& events);
  // Null for read-only formats. Makes a new, empty archive at `path`.
  void (*create)(const std::string& path, Events& events);
};

// What a format can do, for the commands and menus that offer it.
inline bool CanAdd(const ArchiveFormat& format) { return format.add != nullptr; }
inline bool CanRemove(const ArchiveFormat& format) { return format.remove != nullptr; }

// The format of that id.
const ArchiveFormat& FormatOf(FormatId id);

// The format whose extension is `extension` (lower case, with its dot), or null.
const ArchiveFormat* FormatOfExtension(const std::string& extension);

}  // namespace archives

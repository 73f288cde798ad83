// The explorer's model of an archive: its format and the lister's entries, and the view of
// the current virtual directory derived from the entries' names. Every column shown of an
// entry is formatted from its fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archives/common/entry.h"
#include "archives/common/member_names.h"
#include "archives/common/session.h"
#include "archives/formats.h"

namespace explorer {

enum ArchiveKind : int { kKindNone = 0, kKindTar = 1, kKindZip = 2, kKindArj = 3, kKindExe = 4 };

inline constexpr std::size_t kPrefixMax = 255;  // the current prefix's 256-byte buffer
inline constexpr const char* kParentItem = "..";

// Archive totals kept by the lister while it lists.
struct ArchiveTotals {
  std::uint32_t entries = 0;
  std::uint64_t size = 0;             // TAR: sum of sizes; ZIP/ARJ: uncompressed
  std::uint64_t compressed_size = 0;  // ZIP/ARJ
};

struct Model {
  std::string archive_path;
  // The file the user opened, as a full path: archive_path may be a copy made from it (a
  // joined split set, a decompressed .tgz in the temporary directory).
  std::string opened_path;
  int kind = kKindNone;
  // The format that reads the archive: null while the kind is none or an unresolved
  // self-extractor.
  const archives::ArchiveFormat* format = nullptr;
  bool listing_valid = false;
  // The engine reported a problem during the last listing: a bad TAR or ARJ archive still
  // opens as an empty view, but a console listing of it fails.
  bool listing_failed = false;
  // What the archive's reader keeps between operations on it. An extraction may learn that
  // the archive is unusable without changing anything the view shows, hence mutable.
  mutable archives::Session session;

  archives::EntryList entries;  // the lister's entries, in archive order
  ArchiveTotals totals;

  std::string prefix;                    // "" at the root, else "a/" "a/b/"...
  std::vector<std::string> directories;  // ".." first, then case-insensitive order
  std::vector<std::size_t> files;        // the entries directly here (indexes of `entries`)
  std::uint64_t directory_total = 0;     // TAR: sizes; ZIP/ARJ: compressed sizes of `files`
  std::uint64_t directory_total2 = 0;    // uncompressed sizes (not for TAR)

  int selection = 0;
  int selection_column = 0;
  int selection_row = 0;
  int scroll_position = 0;
};

int DirectoryCount(const Model& m);
int ItemCount(const Model& m);

// True when view index `index` is a file item (not a directory item).
bool IsFileItem(const Model& m, int index);

// Empties the entry list.
void ClearEntries(Model& m);

// The text of view item `index`: a directory name, or a file's whole listing line.
std::string ItemText(const Model& m, int index);

// The entry of file item `index`.
const archives::Entry& ItemEntry(const Model& m, int index);

// The path of view item `index`: a file's entry name, or a directory name.
const std::string& ItemPath(const Model& m, int index);

// The Kb, date and time (and method) text of file item `index`, from its entry's fields.
std::string InfoText(const Model& m, int index);

// The listing lines of the files directly in the current directory, in entry-list order.
std::vector<std::string> FileLines(const Model& m);

// The last component of an entry path (after the last '/').
std::string_view LastComponent(std::string_view entry_path);

// The path of the selected folder item, ending in '/' ("a/b/" inside "a/"); empty when the
// selection is a file, the parent item or nothing.
std::string SelectedFolder(const Model& m);

// The names of the entries that the view shows below `folder` ("a/b/"), at any depth.
archives::MemberNames EntryNamesUnder(const Model& m, std::string_view folder);

// Rebuilds the directory and file lists, the totals, and resets selection and scroll.
void RebuildView(Model& m);

// Navigation; each rebuilds the view.
void EnterDirectory(Model& m, std::string_view name);
void GoUp(Model& m);
void GoToRoot(Model& m);

// "Brivana Explorer -[" + archive path + "/" + prefix + "]".
std::string Caption(const Model& m);

}  // namespace explorer

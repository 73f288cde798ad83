/*
 * Derives a folder-by-folder view from the flat entry list of an archive. RebuildView keeps the
 * entries whose names start with the current prefix, ignoring case. Deeper names become
 * first-level folder names, which are de-duplicated and sorted. Names with no further '/' become
 * file items, stored as indexes into `entries`. View indexes count the directory items first and
 * the file items after them. Every navigation call changes the prefix and then rebuilds, which
 * resets selection and scroll. The listing texts of file items are formatted through `format`,
 * which must then be non-null.
 */
#include "explorer/model.h"

#include <algorithm>
#include <cctype>

#include "explorer/listing_columns.h"

namespace explorer {

namespace {

constexpr const char* kCaptionStart = "Brivana Explorer -[";

// Only the prefix's length is compared, folding case byte by byte in the C locale. An empty prefix
// always matches, which is what lets the root show every entry.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

// "Beta" and "beta" compare equal here, so the stable sort keeps them in the order they were first
// met.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

int DirectoryCount(const Model& m) { return static_cast<int>(m.directories.size()); }

// Directory items come first and file items after them: with 3 directories and 2 files, indexes 0
// to 2 are directories and 3 and 4 are files.
int ItemCount(const Model& m) {
  return static_cast<int>(m.directories.size() + m.files.size());
}

bool IsFileItem(const Model& m, int index) {
  return index >= DirectoryCount(m) && index < ItemCount(m);
}

void ClearEntries(Model& m) {
  m.entries.clear();
}

namespace {

// With 3 directory items, view index 4 becomes files[1], and that value indexes `entries`. The
// index must be a file item's.
std::size_t EntryIndex(const Model& m, int index) {
  return m.files[static_cast<std::size_t>(index - DirectoryCount(m))];
}

}  // namespace

// A file item exists only once a format has listed it.
std::string ItemText(const Model& m, int index) {
  if (index < DirectoryCount(m)) return m.directories[static_cast<std::size_t>(index)];
  return ListingLine(*m.format, ItemEntry(m, index));
}

const archives::Entry& ItemEntry(const Model& m, int index) {
  return m.entries[EntryIndex(m, index)];
}

const std::string& ItemPath(const Model& m, int index) {
  if (index < DirectoryCount(m)) return m.directories[static_cast<std::size_t>(index)];
  return ItemEntry(m, index).name;
}

std::string InfoText(const Model& m, int index) {
  return InfoColumns(*m.format, ItemEntry(m, index));
}

std::vector<std::string> FileLines(const Model& m) {
  std::vector<std::string> lines;
  for (const std::size_t i : m.files) lines.push_back(ListingLine(*m.format, m.entries[i]));
  return lines;
}

// "a/b/c.txt" gives "c.txt", a name without '/' is returned whole, and "a/b/" gives an empty view.
std::string_view LastComponent(std::string_view entry_path) {
  const std::size_t slash = entry_path.rfind('/');
  return slash == std::string_view::npos ? entry_path : entry_path.substr(slash + 1);
}

std::string SelectedFolder(const Model& m) {
  // Only a directory item qualifies: a file item or an out-of-range selection gives an empty
  // result.
  if (m.selection < 0 || m.selection >= DirectoryCount(m)) return {};
  const std::string& name = m.directories[static_cast<std::size_t>(m.selection)];
  if (name == kParentItem) return {};
  // With prefix "a/" and selected item "b", the result is "a/b/".
  return m.prefix + name + '/';
}

archives::MemberNames EntryNamesUnder(const Model& m, std::string_view folder) {
  archives::MemberNames names;
  // An empty folder would match every entry, so it yields no names instead.
  if (folder.empty()) return names;
  // Matched as the view groups entries into folders.
  for (const archives::Entry& entry : m.entries) {
    if (StartsWithIgnoringCase(entry.name, folder)) names.insert(entry.name);
  }
  return names;
}

void RebuildView(Model& m) {
  m.files.clear();
  m.directories.clear();
  std::vector<std::string> names;
  m.directory_total = 0;
  m.directory_total2 = 0;
  for (std::size_t i = 0; i < m.entries.size(); ++i) {
    const archives::Entry& entry = m.entries[i];
    const std::string_view path = entry.name;
    // The case-insensitive match lets "A/x" and "a/y" both appear under the prefix "a/".
    if (!StartsWithIgnoringCase(path, m.prefix)) continue;
    const std::string_view rest = path.substr(m.prefix.size());
    // An entry naming the current folder itself, such as "a/" under prefix "a/", is not an item.
    if (rest.empty()) continue;
    const std::size_t slash = rest.find('/');
    // A deeper name adds only its first component: under "a/", "a/b/c/d.txt" yields the folder
    // "b". Duplicates are checked with exact case.
    if (slash != std::string_view::npos) {
      const std::string name(rest.substr(0, slash));
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      continue;
    }
    m.files.push_back(i);
    // The status bar's first figure is the compressed size where the format keeps one.
    const bool packed = m.format != nullptr && m.format->has_packed_sizes;
    m.directory_total += packed ? entry.packed : entry.size;
    if (packed) m.directory_total2 += entry.size;
  }
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  // ".." is placed ahead of the sorted names, so it stays at index 0 in every subfolder.
  if (!m.prefix.empty()) m.directories.push_back(kParentItem);
  m.directories.insert(m.directories.end(), names.begin(), names.end());
  // The old positions refer to the previous lists, so they are reset.
  m.scroll_position = 0;
  m.selection = 0;
  m.selection_column = 0;
  m.selection_row = 0;
}

void EnterDirectory(Model& m, std::string_view name) {
  if (name == kParentItem) {
    GoUp(m);
    return;
  }
  // The prefix lives in a 256-byte buffer: a deeper level than fits is not entered.
  if (m.prefix.size() + name.size() + 1 <= kPrefixMax) {
    m.prefix += name;
    m.prefix += '/';
  }
  RebuildView(m);
}

void GoUp(Model& m) {
  if (!m.prefix.empty()) {
    // Drops the trailing '/' and then cuts after the previous one: "a/b/" becomes "a/", and "a/"
    // becomes "".
    m.prefix.pop_back();
    const std::size_t slash = m.prefix.rfind('/');
    m.prefix.erase(slash == std::string::npos ? 0 : slash + 1);
  }
  RebuildView(m);
}

void GoToRoot(Model& m) {
  m.prefix.clear();
  RebuildView(m);
}

std::string Caption(const Model& m) {
  // At the root the caption ends in "/]".
  return kCaptionStart + m.archive_path + "/" + m.prefix + "]";
}

}  // namespace explorer

/*
 * Gathers the files, links and folders named by the caller's paths into NewMember records for
 * adding to an archive. GatherNewMembers feeds each path to a Gatherer, which stats without
 * following links and walks folders recursively up to a fixed depth. It skips the one file
 * Excluded describes and reports what it cannot read or store. With keep_directories each name is
 * the path turned by StoredNameOf; without it, files keep only their last part, and a folder
 * brings just the files directly in it.
 */
#include "archives/zip/zip_new_members.h"

#include <cctype>
#include <utility>

#include "platform/host.h"

namespace zip {
namespace {


// The format keeps a name's length in 16 bits.
constexpr std::size_t kLongestName = 0xFFFF;
// A folder this deep can only come from a loop (a junction on Windows).
constexpr int kDeepestFolder = 256;

constexpr std::uint32_t kDosFolder = 0x10;
#ifdef _WIN32
// What the MS-DOS attributes keep on Windows: read-only, hidden, system, archive.
constexpr std::uint32_t kDosKept = 0x27;
#else
constexpr std::uint32_t kDosReadOnly = 0x01;
#endif

bool IsSeparator(char c) {
  return c == '/' || host::IsPathSeparator(c);
}

void Report(archives::Events& events, const std::string& path, archives::ProblemCode code) {
  events.Report({.code = code, .member = path});
}

// On Unix both device and inode must match, and a zero inode in `b` matches nothing; on Windows an
// empty path_b matches nothing.
bool SameFile(const files::FileStatus& a, const std::string& path_a, const files::FileStatus& b,
              const std::string& path_b) {
#ifdef _WIN32
  // The runtime gives no file ids: the full paths are compared, without case.
  (void)a;
  (void)b;
  std::string full_a = files::FullPath(path_a);
  std::string full_b = files::FullPath(path_b);
  // Both paths become lower case with backslashes, so c:/Dir/A and C:\dir\a compare equal.
  for (std::string* full : {&full_a, &full_b}) {
    for (char& c : *full) {
      c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return !path_b.empty() && full_a == full_b;
#else
  (void)path_a;
  (void)path_b;
  return b.inode != 0 && a.device == b.device && a.inode == b.inode;
#endif
}

std::uint32_t DosAttributesOf(const std::string& path, const files::FileStatus& status) {
  std::uint32_t attributes = status.is_directory ? kDosFolder : 0;
#ifdef _WIN32
  const std::uint32_t read = host::ReadAttributes(path);
  if (read != host::kAttrInvalid) attributes |= read & kDosKept;
#else
  (void)path;
  // 0222 tests the write bits of owner, group and others; only a file that none of them may write
  // is marked read-only.
  if ((status.mode & 0222) == 0) attributes |= kDosReadOnly;
#endif
  return attributes;
}

class Gatherer {
 public:
  Gatherer(bool keep_directories, const Excluded& excluded, archives::Events& events)
      : keep_directories_(keep_directories), excluded_(excluded), events_(events) {}

  void AddPath(const std::string& path);
  std::vector<NewMember> members;

 private:
  void Add(const std::string& path, const std::string& name, int depth);
  void AddFolder(NewMember folder, const files::FileStatus& status, int depth);
  bool Push(NewMember member, const files::FileStatus& status);

  bool keep_directories_;
  const Excluded& excluded_;
  archives::Events& events_;
};

// Empty names and names too long for the 16-bit length field are refused with a report. False
// tells AddFolder to skip the folder's contents as well.
bool Gatherer::Push(NewMember member, const files::FileStatus& status) {
  if (member.name.empty() || member.name.size() > kLongestName) {
    Report(events_, member.path, archives::ProblemCode::kZipAddNameRefused);
    return false;
  }
  member.mode = status.mode;
  member.size = member.kind == NewKind::kFolder ? 0 : status.size;
  member.modified = status.modify_time;
  member.dos_attributes = DosAttributesOf(member.path, status);
  members.push_back(std::move(member));
  return true;
}

// One file, link or folder (with what it holds) stored under `name`.
void Gatherer::Add(const std::string& path, const std::string& name, int depth) {
  NewMember member;
  member.path = path;
  member.name = name;
  files::FileStatus status;
  // StatLink describes the link itself, so a link is stored as a link and a folder it points to is
  // never walked.
  if (!files::StatLink(path, status)) {
    Report(events_, path, archives::ProblemCode::kZipAddCannotRead);
    return;
  }
  // The excluded file is skipped without a report.
  if (SameFile(status, path, excluded_.status, excluded_.path)) return;
  if (status.is_link) {
    member.kind = NewKind::kLink;
    Push(std::move(member), status);
  } else if (status.is_regular) {
    Push(std::move(member), status);
  } else if (status.is_directory) {
    AddFolder(std::move(member), status, depth);
  } else {
    Report(events_, path, archives::ProblemCode::kZipAddNotAFile);
  }
}

void Gatherer::AddFolder(NewMember folder, const files::FileStatus& status, int depth) {
  folder.kind = NewKind::kFolder;
  const std::string path = folder.path;
  // A folder that reduces to no name at all ("/", ".") stores what it holds at the top.
  const std::string prefix = folder.name.empty() ? std::string() : folder.name + '/';
  if (!prefix.empty()) {
    folder.name = prefix;
    if (!Push(std::move(folder), status)) return;
  }
  // The depth check comes after the folder's own entry, so a folder at the limit is stored but its
  // contents are reported as too deep.
  if (depth >= kDeepestFolder) {
    Report(events_, path, archives::ProblemCode::kZipAddTooDeep);
    return;
  }
  std::vector<std::string> children;
  if (!files::ListDirectory(path, children)) {
    Report(events_, path, archives::ProblemCode::kZipAddFolderUnreadable);
    return;
  }
  // Children join with '/' unless the path already ends in a separator, so src and src/ both give
  // src/a.c.
  const bool needs_separator = !path.empty() && !IsSeparator(path.back());
  for (const std::string& child : children)
    Add(needs_separator ? path + '/' + child : path + child, prefix + child, depth + 1);
}

void Gatherer::AddPath(const std::string& path) {
  if (keep_directories_) {
    Add(path, StoredNameOf(path), 0);
    return;
  }
  // Flat: a file under its own name; a folder brings the files directly in it.
  files::FileStatus status;
  if (!files::StatLink(path, status)) {
    Report(events_, path, archives::ProblemCode::kZipAddCannotRead);
    return;
  }
  // A single file keeps only its last part, so /home/u/y.txt is stored as y.txt.
  if (!status.is_directory) {
    const std::string name = StoredNameOf(path);
    const std::size_t cut = name.rfind('/');
    Add(path, cut == std::string::npos ? name : name.substr(cut + 1), 0);
    return;
  }
  std::vector<std::string> children;
  if (!files::ListDirectory(path, children)) {
    Report(events_, path, archives::ProblemCode::kZipAddFolderUnreadable);
    return;
  }
  const bool needs_separator = !path.empty() && !IsSeparator(path.back());
  for (const std::string& child : children) {
    const std::string child_path = needs_separator ? path + '/' + child : path + child;
    files::FileStatus child_status;
    // Subfolders are left out; a child that cannot be stat'ed still goes to Add, which reports it.
    if (files::StatLink(child_path, child_status) && child_status.is_directory) continue;
    Add(child_path, StoredNameOf(child), 0);
  }
}

}  // namespace

// Drops a leading drive letter on any host, then joins the non-empty parts other than . and ..
// with '/'. The .. parts are dropped, not resolved: /a/./b/../c/ becomes a/b/c, and both / and .
// become an empty name.
std::string StoredNameOf(const std::string& path) {
  std::string_view rest(path);
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0])))
    rest.remove_prefix(2);
  std::string name;
  std::size_t start = 0;
  // Runs while start equals the size as well, so the part after the last separator is taken.
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view part = rest.substr(start, end - start);
    if (!part.empty() && part != "." && part != "..") {
      if (!name.empty()) name += '/';
      name += part;
    }
    start = end + 1;
  }
  return name;
}

// Members come in the order of the paths and, within a folder, in the order ListDirectory lists
// them.
std::vector<NewMember> GatherNewMembers(const std::vector<std::string>& paths,
                                        bool keep_directories, const Excluded& excluded,
                                        archives::Events& events) {
  Gatherer gatherer(keep_directories, excluded, events);
  for (const std::string& path : paths) gatherer.AddPath(path);
  return std::move(gatherer.members);
}

}  // namespace zip

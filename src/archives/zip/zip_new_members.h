// What an add brings into an archive: the files, folders and (on POSIX systems) symbolic
// links below the paths given, each with the name it is stored under. Names are relative,
// with '/' between their components: no drive, no leading '/', no "." or ".." component,
// so that they obey the rules every extractor (ours included) applies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archives/common/events.h"
#include "platform/files.h"

namespace zip {

enum class NewKind { kFile, kFolder, kLink };

// What a rewrite keeps of each (a tree may hold very many).
struct NewMember {
  std::string path;  // on disk
  std::string name;  // as stored; a folder's ends with '/'
  NewKind kind = NewKind::kFile;
  std::uint32_t mode = 0;  // the file type and permission bits
  std::int64_t size = 0;   // when the add began (a folder's: 0)
  std::int64_t modified = 0;
  std::uint32_t dos_attributes = 0;  // read-only, hidden, system, folder, archive
};

// A file the walk passes over: the archive being rewritten (found by its status).
struct Excluded {
  std::string path;
  files::FileStatus status;
};

// The members below `paths` ('/' between components), in their order and each folder's in
// the order the platform lists it. `keep_directories` off: a file is stored under its own
// name alone, and a folder given brings only the files directly in it. What cannot be read
// or stored is reported and left out.
std::vector<NewMember> GatherNewMembers(const std::vector<std::string>& paths,
                                        bool keep_directories, const Excluded& excluded,
                                        archives::Events& events);

// `path` as a stored name: the drive and leading separators dropped, and every empty, "."
// and ".." component (empty when nothing is left).
std::string StoredNameOf(const std::string& path);

}  // namespace zip

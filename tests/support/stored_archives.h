// The smallest archives that name files: one stored (uncompressed) member per name, built
// byte by byte so that any name at all can be stored, however hostile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

struct StoredMember {
  std::string name;
  std::string data;
};

// An ARJ archive: main header, one local header (method 0, binary, MS-DOS host) per member,
// the end-of-archive header.
std::string StoredArj(const std::vector<StoredMember>& members);

// A TAR archive of ustar headers, padded to whole 10240-byte records. A member with a
// `link` is a hard link (type '1') to that name; names longer than 100 bytes go into a
// GNU long-name record first. A `pax` member's name goes into an extended header's path
// record instead, its header holding a harmless stand-in.
struct TarMember {
  std::string name;
  std::string data;
  std::string link;
  bool pax = false;
};
// One extended-header record, "<length> <key>=<value>\n", its length counting itself.
std::string PaxRecord(const std::string& key, const std::string& value);
std::string StoredTar(const std::vector<TarMember>& members);

// A ZIP archive: one local header (method 0) per member, the central directory and the end
// record. Offsets in the central directory count from `base`, where the archive will sit in
// its file (behind a self-extractor's stub).
std::string StoredZip(const std::vector<StoredMember>& members, std::uint32_t base = 0);

// A gzip file holding `data` in one stored deflate block, with `stored_name` in its header.
std::string GzipWithName(const std::string& stored_name, const std::string& data);

}  // namespace hostile

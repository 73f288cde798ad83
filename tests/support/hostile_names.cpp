/*
 * Supplies the hostile member names with the verdict each must get, and checks a folder after an
 * extraction. WrittenOutside lists the whole tree under root, drops everything under the
 * destination and the exact relative names in allowed, and adds the absolute victim when it
 * exists, so an empty result means the extraction stayed inside.
 */
#include "hostile_names.h"

#include "folder_tree.h"
#include "platform/files.h"

namespace hostile {

std::string AbsoluteVictim() {
#ifdef _WIN32
  return "C:\\brivana-hostile-victim";
#else
  return "/tmp/brivana-hostile-victim";
#endif
}

std::vector<HostileName> HostileNames() {
  return {
      {"/tmp/brivana-hostile-victim", true},
      {"\\brivana-hostile-victim", true},
      {"//server/share/brivana-hostile-victim", true},
      {"\\\\server\\share\\brivana-hostile-victim", true},
      {"C:\\brivana-hostile-victim", true},
      {"C:brivana-hostile-victim", true},
      {"c:/brivana-hostile-victim", true},
      {"../brivana-hostile-victim", true},
      {"..\\brivana-hostile-victim", true},
      {"a/../../brivana-hostile-victim", true},
      {"a\\..\\..\\brivana-hostile-victim", true},
      {"a/b\\..\\../../brivana-hostile-victim", true},
      {"./../brivana-hostile-victim", true},
      {"..", true},
      {"../", true},
      {"a/..", true},
      {"", true},
      {".", true},
      // The destination's own entry (an archive made from "."): nothing to refuse.
      {"./", false},
      {"/", true},
      {"\\", true},
      // Windows drops trailing dots and blanks of a path component: these must not become
      // "..", and on other systems they are plain names inside the destination.
      {".. /brivana-hostile-dots", false},
      {"... /brivana-hostile-dots", false},
      {"...\\brivana-hostile-dots", false},
      {"a/.. /../brivana-hostile-victim", true},
      {std::string(300, 'n'), false},
  };
}

std::vector<std::string> WrittenOutside(const std::string& root,
                                        const std::string& destination_name,
                                        const std::vector<std::string>& allowed) {
  std::vector<std::string> outside;
  const std::string inside = destination_name + "/";
  for (const std::string& path : testing_support::ListTree(root)) {
    // ListTree joins with '/', so the destination's own entry "dest/" and everything below it
    // share this prefix; a path shorter than the prefix simply fails the comparison.
    if (path.compare(0, inside.size(), inside) == 0 || path == inside) continue;
    bool listed = false;
    // Matching is exact: an allowed folder must be given with its trailing '/', as ListTree writes
    // it.
    for (const std::string& name : allowed) listed = listed || name == path;
    if (!listed) outside.push_back(path);
  }
  // The victim lies outside root, so the tree walk cannot see it; it is checked by its absolute
  // path instead.
  if (files::Exists(AbsoluteVictim())) outside.push_back(AbsoluteVictim());
  return outside;
}

}  // namespace hostile

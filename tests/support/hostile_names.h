// Names that try to leave an extraction's destination, shared by the hostile-archive tests of
// every format, and the check that nothing appeared outside the destination.
#pragma once

#include <string>
#include <vector>

namespace hostile {

// A stored member name and whether the safe-name rules must refuse it. Names that are not
// refused must still land inside the destination.
struct HostileName {
  std::string name;
  bool refused;
};

// Absolute paths, drive prefixes, ".." components, backslash tricks, empty names, "." and
// "..", over-long names, and names that only a careless platform would shorten to "..".
std::vector<HostileName> HostileNames();

// A name that exists nowhere and must never be created: "/tmp/<something>" on Linux, the
// same under the drive root on Windows.
std::string AbsoluteVictim();

// Every path under `root` outside `destination_name/` and outside `allowed` (relative
// names), plus the victim if it exists: what an extraction must never leave.
std::vector<std::string> WrittenOutside(const std::string& root,
                                        const std::string& destination_name,
                                        const std::vector<std::string>& allowed);

}  // namespace hostile

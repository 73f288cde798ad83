// The temporary directory of the explorer and the split join: the platform's temporary
// path, or "c:\brivanatemp" (created) when the platform gives none.
#pragma once

#include <string>

namespace temporary {

// With a trailing separator.
std::string TemporaryDirectory();

// `directory` and `name` joined by the platform's separator (none added when `directory`
// already ends in one).
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace temporary

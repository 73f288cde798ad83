// Everything under a folder, for the tests that prove nothing was written outside a
// destination and no partial output was left behind.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The paths below `folder`, relative to it and joined with '/', folders followed by '/',
// sorted. Empty for a missing folder.
std::vector<std::string> ListTree(const std::string& folder);

}  // namespace testing_support

// Points the platform's temporary directory (TMPDIR on Linux, TMP on Windows) at a folder
// of the test's own for as long as the object lives, so that joins, extractions and copies
// made "in the temporary directory" land where the test can see them.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

class TempDirectoryOverride {
 public:
  explicit TempDirectoryOverride(const std::string& folder);
  ~TempDirectoryOverride();
  TempDirectoryOverride(const TempDirectoryOverride&) = delete;
  TempDirectoryOverride& operator=(const TempDirectoryOverride&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace testing_support

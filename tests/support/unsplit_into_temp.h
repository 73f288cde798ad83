// The join as the tests of the split files use it: into the temporary directory, with the
// joined file's type as the answer.
#pragma once

#include <string>

#include "platform/temporary.h"
#include "split/split.h"

namespace testing_support {

// Joins the set of the piece `path` into the temporary directory (looking beside the first
// piece for the others, as where nobody can be asked, when `look_beside`). Returns the joined
// file's type, `path` then naming it; ".spt", `path` unchanged, when the join did not
// complete or the joined file has no type.
inline std::string UnsplitIntoTemp(std::string& path, bool look_beside = false) {
  const split::Joined joined =
      split::UnsplitFile(path, temporary::TemporaryDirectory(), look_beside);
  if (!joined.complete || joined.type.empty()) return ".spt";
  path = joined.path;
  return joined.type;
}

}  // namespace testing_support

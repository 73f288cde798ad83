// Where the archive readers' problems are worded: each code and its arguments become the box
// the user sees (the console prints the same caption and text).
#pragma once

#include <string>
#include <string_view>

#include "archives/common/problem.h"

namespace explorer {

struct ProblemBox {
  std::string_view caption;
  std::string text;
  unsigned style = 0;  // host::kBox* buttons and icon
};

ProblemBox ProblemBoxOf(const archives::Problem& problem);

// A short reason for a refused name, as the boxes of the extractors give it.
std::string_view RefusalText(safe_name::Refusal refusal);

}  // namespace explorer

/*
 * Turns bytes done into a whole percent; for example, 500 of 2000 gives 500 / 20 = 25.
 */
#include "common/progress.h"

namespace common {

int ProgressPercent(std::uint64_t done, std::uint64_t size, std::uint64_t threshold) {
  if (size <= threshold) return -1;
  const std::uint64_t percent = done / (size / 100);
  return percent > 100 ? 100 : static_cast<int>(percent);
}

}  // namespace common

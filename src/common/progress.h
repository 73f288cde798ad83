// The progress meter's rule, shared by the treatment and the archive readers.
#pragma once

#include <cstdint>

#include "common/dialogue.h"

namespace common {

// Sizes at or below these show no progress: 1000 bytes when reading compressed input, 100
// when compressing.
inline constexpr std::uint64_t kDecodeProgressThreshold = 1000;
inline constexpr std::uint64_t kCompressProgressThreshold = 100;

// The engine's rule: for sizes above `threshold`, done / (size / 100), capped at 100;
// -1 (nothing to paint) otherwise.
int ProgressPercent(std::uint64_t done, std::uint64_t size,
                    std::uint64_t threshold = kDecodeProgressThreshold);

// Erases the bar when the work of its scope ends, by any way out.
class ProgressScope {
 public:
  explicit ProgressScope(Dialogue& dialogue) : dialogue_(dialogue) {}
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  ~ProgressScope() { dialogue_.HideProgress(); }

 private:
  Dialogue& dialogue_;
};

}  // namespace common

// The progress meter shared by the engine and the archive readers.
#pragma once

#include <cstdint>

namespace shell {

struct ProgressState {
  int progress_percent = 0;
  int progress_off = 0;  // non-zero: nothing is painted
  bool explorer_active = false;
  bool shown = false;  // a bar is painted and not yet erased
};

extern ProgressState progress;

// Sets progress_percent and paints it (unless progress_off). The caller caps at 100.
void DrawProgress(int percent);

// Erases a painted bar: its work is over, however it ended (done, failed, declined).
void HideProgress();

// Erases the bar when the work of its scope ends, by any way out.
struct ProgressScope {
  ProgressScope() = default;
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  ~ProgressScope() { HideProgress(); }
};

// Sizes at or below these show no progress: 1000 bytes when reading compressed input, 100
// when compressing.
inline constexpr std::uint64_t kDecodeProgressThreshold = 1000;
inline constexpr std::uint64_t kCompressProgressThreshold = 100;

// The engine's rule: for sizes above `threshold`, done / (size / 100), capped at 100;
// -1 (nothing to paint) otherwise.
int ProgressPercent(std::uint64_t done, std::uint64_t size,
                    std::uint64_t threshold = kDecodeProgressThreshold);

}  // namespace shell

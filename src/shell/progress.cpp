/*
 * Keeps the shared progress state, paints a percentage through the host unless progress is
 * switched off, and records whether a bar is shown so that HideProgress erases it once.
 */
#include "shell/progress.h"

#include "platform/host.h"

namespace shell {

ProgressState progress;

void DrawProgress(int percent) {
  progress.progress_percent = percent > 100 ? 100 : percent;
  if (progress.progress_off) return;
  host::ShowProgress(progress.progress_percent);
  progress.shown = true;
}

void HideProgress() {
  if (!progress.shown) return;
  progress.shown = false;
  host::HideProgress();
}

int ProgressPercent(std::uint64_t done, std::uint64_t size, std::uint64_t threshold) {
  if (size <= threshold) return -1;
  // The divisor is one hundredth of the size. For example, done 1200 of size 5000 gives 1200 / 50
  // = 24.
  const std::uint64_t percent = done / (size / 100);
  return percent > 100 ? 100 : static_cast<int>(percent);
}

}  // namespace shell

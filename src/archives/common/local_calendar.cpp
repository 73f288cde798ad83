/*
 * Converts UNIX seconds into a local calendar written to a record the caller owns, with one branch
 * for each platform.
 */
#include "archives/common/local_calendar.h"

namespace archives {

bool LocalCalendar(std::int64_t seconds, std::tm& calendar) {
  const auto time = static_cast<std::time_t>(seconds);
  // A time_t too narrow for the value would wrap, and converting it back catches that.
  if (static_cast<std::int64_t>(time) != seconds) return false;
#ifdef _WIN32
  const std::tm* local = std::localtime(&time);
  if (local == nullptr) return false;
  calendar = *local;
  return true;
#else
  return localtime_r(&time, &calendar) != nullptr;
#endif
}

}  // namespace archives

// Arms the file layer's fault injection for the life of the object, and disarms it after,
// so a failing assertion never leaves later tests writing to a "full disk".
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace lost_data {

struct ArmedFault {
  static constexpr std::int64_t kOff = -1;
  ArmedFault(std::int64_t writes_after, std::int64_t reads_after) {
    files::FailWritesAfter(writes_after);
    files::FailReadsAfter(reads_after);
  }
  ~ArmedFault() {
    files::FailWritesAfter(kOff);
    files::FailReadsAfter(kOff);
  }
  ArmedFault(const ArmedFault&) = delete;
  ArmedFault& operator=(const ArmedFault&) = delete;
};

}  // namespace lost_data

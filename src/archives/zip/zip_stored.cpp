// Stored members: the data is copied as it stands.
#include <algorithm>
#include <cstring>

#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_output.h"

namespace zip {

void CopyStored(std::uint32_t limit) {
  std::uint64_t left = limit;
  // Each fill brings up to 32768 bytes of the member; the allowance ends it at the member.
  while (left > 0 && !zip_engine.io.Stopped() &&
         zip_engine.io.FillInput(true) >= 0) {
    std::size_t taken = 0;
    const std::size_t available =
        static_cast<std::size_t>(std::min<std::uint64_t>(zip_engine.io.input_count, left));
    while (taken < available) {
      const std::size_t room = engine::kOutputBufferSize - zip_engine.io.output_count;
      const std::size_t chunk = std::min(room, available - taken);
      std::memcpy(&zip_engine.io.output[zip_engine.io.output_count], &zip_engine.io.input[taken],
                  chunk);
      zip_engine.io.output_count += chunk;
      taken += chunk;
      if (zip_engine.io.output_count == engine::kOutputBufferSize) FlushMemberOutput();
    }
    left -= available;
    zip_engine.io.input_position = zip_engine.io.input_count;
  }
}

}  // namespace zip

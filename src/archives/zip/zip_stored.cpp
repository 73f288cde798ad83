// Stored members: the data is copied as it stands.
#include <algorithm>
#include <cstring>

#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_output.h"

namespace zip {

void CopyStored(engine::IoContext& io, std::uint64_t limit) {
  std::uint64_t left = limit;
  // Each fill brings up to 32768 bytes of the member; the allowance ends it at the member.
  while (left > 0 && !io.Stopped() && io.FillInput(true) >= 0) {
    std::size_t taken = 0;
    const std::size_t available =
        static_cast<std::size_t>(std::min<std::uint64_t>(io.input_count, left));
    while (taken < available) {
      const std::size_t room = engine::kOutputBufferSize - io.output_count;
      const std::size_t chunk = std::min(room, available - taken);
      std::memcpy(&io.output[io.output_count], &io.input[taken], chunk);
      io.output_count += chunk;
      taken += chunk;
      if (io.output_count == engine::kOutputBufferSize) FlushMemberOutput(io);
    }
    left -= available;
    io.input_position = io.input_count;
  }
}

}  // namespace zip

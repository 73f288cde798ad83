/*
 * Keeps the single tar state of the process and prepares it for each operation. TarBeginOperation
 * closes any archive still open and resets every field. It keeps the record and transfer buffers
 * and the run's count of read failures, then binds the new path and the event sink.
 */
#include "archives/tar/tar_archive.h"

#include "platform/files.h"

namespace tar {

TarState& State() {
  static TarState state;
  return state;
}

void ResetTarState() { State() = TarState{}; }

void TarBeginOperation(const std::string& path, archives::Events& events) {
  TarArchive& ar = State().archive;
  if (ar.fd >= 0) files::Close(ar.fd);
  const int run_failures = ar.run_read_failures;
  std::vector<std::uint8_t> keep_buffer = std::move(ar.record);
  std::vector<std::uint8_t> keep_transfer = std::move(ar.transfer);
  ar = TarArchive{};
  ar.record = std::move(keep_buffer);
  ar.transfer = std::move(keep_transfer);
  ar.run_read_failures = run_failures;
  ar.path = path;
  State().events = &events;
}

}  // namespace tar

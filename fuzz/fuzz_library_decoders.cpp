// Today's formats (xz, lzma, bzip2, zstd) on arbitrary bytes from memory, through the
// container reader and the treatment's reports, member after member as the driver restores
// them: the decoders' memory limits (a single reservation beyond them fails the run, see
// scripts/fuzz.sh), their statuses, and no leak. The first byte chooses: bit 0 lets the
// reader take an lzma file (as the treatment does for a name ending in ".lzma").
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/container.h"
#include "restore_run.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz library decoders: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz_restore::MemoryRestore restore(data + 1, size - 1);
  engine::IoContext& io = restore.io;
  treatment::Treatment& t = restore.treatment;

  engine::GzipReader reader(io);
  reader.AcceptLzmaAlone((data[0] & 1) != 0);
  for (;;) {
    if (reader.ReadHeader() != engine::Status::kDone) break;
    const engine::Status status = reader.RestoreMember();
    const int result = t.ReportRestore(status, reader.method());
    if (result == 0 && io.Stopped()) Fail("a stopped restore was reported as restored");
    if (result != 0 || reader.last_member() || !reader.MoreInput()) break;
  }
  return 0;
}

// Today's formats (xz, lzma, bzip2, zstd) on arbitrary bytes from memory, through the
// container reader and the treatment's reports, member after member as the driver restores
// them: the decoders' memory limits (a single reservation beyond them fails the run, see
// scripts/fuzz.sh), their statuses, and no leak. The first byte chooses: bit 0 lets the
// reader take an lzma file (as the treatment does for a name ending in ".lzma").
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dropping_sink.h"
#include "engine/container.h"
#include "engine/memory_io.h"
#include "scratch.h"
#include "common/dialogue.h"
#include "treatment/treatment.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz library decoders: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The scratch folder stays the current directory: the treatment's abandon path removes an
  // output by name, and the write guard keeps that inside the root.
  fuzz_scratch::BeginRun();
  common::HostDialogue dialogue;
  treatment::Options options;
  options.mode = treatment::kModeRestore;
  treatment::Treatment t(options, dialogue);
  t.state.input_name.Set(fuzz_scratch::InputFolder() + "/member.in");
  t.state.output_name.Set(fuzz_scratch::ScratchFolder() + "/restored.out");
  t.state.remove_output = true;

  engine::MemorySource source(data + 1, size - 1);
  fuzz_support::DroppingSink sink;
  engine::IoContext io;
  t.ConnectEngine(io);
  io.source = &source;
  io.sink = &sink;
  io.input_size = size - 1;

  engine::GzipReader reader(io);
  reader.AcceptLzmaAlone((data[0] & 1) != 0);
  for (;;) {
    if (reader.ReadHeader() != engine::Status::kDone) break;
    const engine::Status status = reader.RestoreMember();
    const int result = t.ReportRestore(status, reader.method());
    if (result == 0 && io.Stopped()) Fail("a stopped restore was reported as restored");
    if (result != 0 || reader.last_member() || !reader.MoreInput()) break;
  }
  fuzz_scratch::EndRun();
  return 0;
}

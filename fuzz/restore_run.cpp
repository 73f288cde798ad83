/*
 * Drives one restore step of the engine over in-memory fuzz bytes and checks how the treatment
 * reports it. MemoryRestore wires the treatment, the memory source, the dropping sink and the
 * context together inside a fresh scratch run. Run then feeds the step through `decode`.
 */
#include "restore_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scratch.h"

namespace fuzz_restore {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz restore: %s\n", what);
  std::abort();
}

treatment::Options RestoreOptions() {
  treatment::Options options;
  options.mode = treatment::kModeRestore;
  return options;
}

}  // namespace

MemoryRestore::MemoryRestore(const std::uint8_t* data, std::size_t size)
    : treatment(RestoreOptions(), dialogue), source(data, size) {
  // The scratch folders are emptied and entered before any name is set, so the output name points
  // into an empty scratch folder.
  fuzz_scratch::BeginRun();
  treatment.state.input_name.Set(fuzz_scratch::InputFolder() + "/member.in");
  treatment.state.output_name.Set(fuzz_scratch::ScratchFolder() + "/restored.out");
  treatment.state.remove_output = true;
  treatment.ConnectEngine(io);
  io.source = &source;
  io.sink = &sink;
  io.input_size = size;
}

MemoryRestore::~MemoryRestore() { fuzz_scratch::EndRun(); }

int Run(Decode decode, const std::uint8_t* data, std::size_t size) {
  MemoryRestore restore(data, size);
  engine::IoContext& io = restore.io;
  // Stays 1 (not restored) when either signature byte is missing or reading stops.
  int result = 1;
  // The container reader has taken the two signature bytes; an input without them ends here.
  if (io.NextInputByte() >= 0 && !io.Stopped() && io.NextInputByte() >= 0 && !io.Stopped())
    result = restore.treatment.ReportRestore(decode(io));
  // A stopped stream must never count as restored; that contradiction aborts so the fuzzer records
  // it.
  if (result == 0 && io.Stopped()) Fail("a stopped restore was reported as restored");
  return result;
}

}  // namespace fuzz_restore

#include "restore_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dropping_sink.h"
#include "engine/memory_io.h"
#include "scratch.h"
#include "common/dialogue.h"
#include "treatment/treatment.h"

namespace fuzz_restore {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz restore: %s\n", what);
  std::abort();
}

}  // namespace

int Run(Decode decode, const std::uint8_t* data, std::size_t size) {
  // The scratch folder stays the current directory: the treatment's abandon path removes
  // an output by name, and the write guard keeps that inside the root.
  fuzz_scratch::BeginRun();
  common::HostDialogue dialogue;
  treatment::Options options;
  options.mode = treatment::kModeRestore;
  treatment::Treatment t(options, dialogue);
  t.state.input_name.Set(fuzz_scratch::InputFolder() + "/member.in");
  t.state.output_name.Set(fuzz_scratch::ScratchFolder() + "/restored.out");
  t.state.remove_output = true;

  engine::MemorySource source(data, size);
  fuzz_support::DroppingSink sink;
  engine::IoContext io;
  t.ConnectEngine(io);
  io.source = &source;
  io.sink = &sink;
  io.input_size = size;

  int result = 1;
  // The container reader has taken the two signature bytes; an input without them ends here.
  if (io.NextInputByte() >= 0 && !io.Stopped() && io.NextInputByte() >= 0 && !io.Stopped())
    result = t.ReportRestore(decode(io));
  if (result == 0 && io.Stopped()) Fail("a stopped restore was reported as restored");
  fuzz_scratch::EndRun();
  return result;
}

}  // namespace fuzz_restore

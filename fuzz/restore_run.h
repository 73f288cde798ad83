// Runs one restore step of the engine over the fuzz input from memory, the way the
// container reader does: the input's two signature bytes taken through the context's
// buffer, the output counted and dropped, and what the step ends in reported by the
// treatment (its events, boxes and recovery question answered by the silent dialogue).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/dialogue.h"
#include "dropping_sink.h"
#include "engine/io.h"
#include "engine/memory_io.h"
#include "treatment/treatment.h"

namespace fuzz_restore {

// A restoring treatment over bytes in memory, as the fuzz targets drive it: its context `io`
// reads `data`, its output is counted and dropped, and what it reports goes to the silent
// dialogue. It begins a scratch run, which stays the current directory (the treatment's
// abandon path removes an output by name, and the write guard keeps that inside the root),
// and ends the run when it goes.
struct MemoryRestore {
  MemoryRestore(const std::uint8_t* data, std::size_t size);
  ~MemoryRestore();
  MemoryRestore(const MemoryRestore&) = delete;
  MemoryRestore& operator=(const MemoryRestore&) = delete;

  common::HostDialogue dialogue;
  treatment::Treatment treatment;
  engine::MemorySource source;
  fuzz_support::DroppingSink sink;
  engine::IoContext io;
};

using Decode = engine::Status (*)(engine::IoContext& io);

// Returns the treatment's result for the step (0 restored, 1 not); aborts when a stream
// that was stopped is reported as restored.
int Run(Decode decode, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz_restore

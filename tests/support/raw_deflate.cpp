/*
 * Runs the engine's deflater or inflater once over an in-memory source into an in-memory sink,
 * each on its own heap-allocated context, and returns the sink's bytes.
 */
#include "raw_deflate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/inflate.h"
#include "engine/io.h"
#include "engine/memory_io.h"

namespace testing_support {

std::string RawDeflate(const std::string& input, int level, engine::StringHash hash) {
  engine::MemorySource source(input);
  engine::MemorySink sink;
  // On the heap: a context and a compressor are large.
  const auto io = std::make_unique<engine::IoContext>();
  io->source = &source;
  io->sink = &sink;
  const auto deflater = std::make_unique<engine::Deflater>(*io, hash);
  std::uint8_t extra_flags = 0;
  deflater->Reset(level, extra_flags);
  // A status other than done fails the test, yet the function still returns whatever reached the
  // sink.
  EXPECT_EQ(deflater->Run(), engine::Status::kDone);
  io->FlushOutput();
  return sink.bytes;
}

std::string RawInflate(const std::string& stream) {
  engine::MemorySource source(stream);
  engine::MemorySink sink;
  const auto io = std::make_unique<engine::IoContext>();
  io->source = &source;
  io->sink = &sink;
  const auto inflater = std::make_unique<engine::Inflater>(*io);
  inflater->Reset();
  EXPECT_EQ(inflater->Run(), engine::Status::kDone);
  return sink.bytes;
}

}  // namespace testing_support

// The compressed files of today's tools (xz, lzma, bzip2, pbzip2, lbzip2, zstd), made by
// make_inputs.sh when the tests are set up (ctest runs it natively before this program,
// also before the Wine run), and hostile variants of them made here.
#pragma once

#include <cstdint>
#include <string>

namespace compressed_inputs {

// The folder that make_inputs.sh filled.
std::string Folder();

// The file `name` of that folder; empty when it is missing (its tool was not installed).
std::string Read(const std::string& name);

// The tests that need `name` skip when it is missing, naming the tool's absence.
#define REQUIRE_INPUT(bytes, name)                                                      \
  const std::string bytes = compressed_inputs::Read(name);                              \
  if (bytes.empty()) GTEST_SKIP() << name << " was not made: its tool is not installed " \
                                            "(scripts/setup.sh installs it)"

// An xz stream whose first block declares the largest LZMA2 dictionary (4 GiB), its block
// header's CRC-32 made good again: only the memory limit refuses it.
std::string WithHugeXzDictionary(std::string xz);

// An lzma file whose header declares a 4 GiB dictionary.
std::string WithHugeLzmaDictionary(std::string lzma);

// A zstd frame that declares a window of 2^window_log bytes (no content size, so the window
// is what a decoder must reserve), holding `text` as one raw block.
std::string ZstdFrameWithWindow(int window_log, const std::string& text);

}  // namespace compressed_inputs

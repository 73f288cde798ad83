// The inputs the compressor is tried on, each made the same way on every platform.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace deflate_test {

struct Input {
  std::string name;
  std::string bytes;
};

// Text-like bytes and record-like binary bytes of `size`.
std::string BinaryBytes(std::size_t size);

// The set every level is checked on: text, binary, incompressible, empty, one byte, one
// window half exactly, enough to slide the window, runs of one byte and a few megabytes.
const std::vector<Input>& CompressionInputs();

}  // namespace deflate_test

// The LZH decoder on arbitrary bytes from memory: the input is a whole file whose first
// two bytes stand for the signature the container reader has already taken.
#include <cstddef>
#include <cstdint>

#include "engine/legacy.h"
#include "restore_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_restore::Run([](engine::IoContext& io) { return engine::LzhDecoder(io).Run(); }, data, size);
  return 0;
}

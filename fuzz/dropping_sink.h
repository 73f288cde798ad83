// A sink that takes everything and keeps nothing: a small input may restore to far more than
// the fuzzer's memory limit allows to hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/io.h"

namespace fuzz_support {

class DroppingSink final : public engine::Sink {
 public:
  long Write(const std::uint8_t*, std::size_t count) override { return static_cast<long>(count); }
};

}  // namespace fuzz_support

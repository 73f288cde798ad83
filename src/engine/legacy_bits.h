// The MSB-first bit input of the pack and LZH decoders. Bytes come from the engine's input
// buffer only when a bit is needed, so a decoder never takes a byte of whatever follows its
// stream. A look past the end of the input sees zero bits (a short last code may be looked
// at with a full-width peek); taking such a bit sets `overrun`, which the decoder turns into
// the end-of-input failure once it has written what it restored.
#pragma once

#include <cstdint>

#include "engine/io.h"

namespace engine {

class LegacyBitInput {
 public:
  explicit LegacyBitInput(IoContext& io) : io_(io) {}

  void Reset() {
    buffer_ = 0;
    count_ = 0;
    padding_ = 0;
    overrun_ = false;
  }

  // The next `n` bits (n <= 24) without taking them.
  unsigned PeekBits(int n);
  void SkipBits(int n);
  unsigned TakeBits(int n);

  bool overrun() const { return overrun_; }

  // The engine's end-of-input failure, for a decoder whose input ran out before its end code.
  void FailAtEndOfInput() { io_.FillInput(false); }

 private:
  IoContext& io_;
  std::uint64_t buffer_ = 0;  // the low `count_` bits are pending, oldest first
  int count_ = 0;
  int padding_ = 0;  // zero bits appended after the end of the input
  bool overrun_ = false;
};

}  // namespace engine

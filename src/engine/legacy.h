// The decoders of the older single-file formats, installed by the container reader after
// the two signature bytes: LZW (".Z", 1F 9D), pack (1F 1E) and LZH (1F A0). Each reads the
// rest of the member through its IoContext's input buffer and writes what it restores to
// the context's sink. Their tables live on the heap, with the decoder.
#pragma once

#include <memory>

#include "engine/io.h"

namespace engine {

// kDone, or the status that ended the member: kBadWidth, kCorruptInput, kTruncated,
// kStopped. Reserved flag bits are reported (kUnknownFlags) and decoding goes on.
class LzwDecoder {
 public:
  explicit LzwDecoder(IoContext& io);
  ~LzwDecoder();
  Status Run();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// kDone, kLengthMismatch (the bytes stand as restored), or kBadTree, kTruncated, kStopped.
class PackDecoder {
 public:
  explicit PackDecoder(IoContext& io);
  ~PackDecoder();
  Status Run();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// kDone, or kBadTable, kTruncated, kStopped.
class LzhDecoder {
 public:
  explicit LzhDecoder(IoContext& io);
  ~LzhDecoder();
  Status Run();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine

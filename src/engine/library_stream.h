// The plumbing between the context and a decompression library (liblzma, libbz2, libzstd):
// the library takes the input from the context's buffer in the pieces it holds, and gives
// its output to the sink from a buffer of its own, so that counting, progress, abort and a
// full disk work as for the other decoders. Nothing here keeps the whole stream in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/io.h"

namespace engine {

// The most memory a library decoder may reserve for one stream: xz's and lzma's memlimit.
// A stream that asks for more is refused (kMemoryLimit) before anything is reserved.
inline constexpr std::uint64_t kDecoderMemoryLimit = std::uint64_t{256} << 20;
// zstd's largest window: 2^27 bytes (128 MiB, what --long writes) and the buffers beside it
// stay within kDecoderMemoryLimit; a frame that declares a larger window is refused.
inline constexpr int kZstdWindowLogMax = 27;

// The input of a library decoder: first the signature bytes that the container reader has
// already taken, then the context's buffer, refilled when the library has consumed it.
class LibraryInput {
 public:
  LibraryInput(IoContext& io, std::span<const std::uint8_t> taken) : io_(io), taken_(taken) {}

  // The bytes not consumed yet, refilled when there are none. Empty at the end of the
  // input (ended()) and after a failed read (the stream is stopped, read_failed()).
  std::span<const std::uint8_t> Next();
  // `count` bytes of what Next gave were consumed.
  void Consume(std::size_t count);

  bool ended() const { return ended_; }
  bool read_failed() const { return read_failed_; }

 private:
  IoContext& io_;
  std::span<const std::uint8_t> taken_;
  bool ended_ = false;
  bool read_failed_ = false;
};

// The output of a library decoder: a buffer that the library fills and that goes to the
// context's sink whenever it is full, without the CRC-32 (the libraries check their own).
class LibraryOutput {
 public:
  static constexpr std::size_t kSize = 128 * 1024;

  explicit LibraryOutput(IoContext& io) : io_(io) {}

  // The free part of the buffer, never empty: a full buffer is written first.
  std::span<std::uint8_t> Space();
  // The library wrote `count` bytes at the start of what Space gave.
  void Produced(std::size_t count) { filled_ += count; }
  // Writes what the buffer holds; false when the stream is stopped (a failed write, an
  // interrupt).
  bool Flush();

 private:
  IoContext& io_;
  std::unique_ptr<std::uint8_t[]> bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(kSize);
  std::size_t filled_ = 0;
};

// What a library decoder ends in, from the ways it can stop: the restored bytes so far are
// written first, so that a recovered file keeps all of them. kTruncated is reported at once
// (as an early end of the input is for every decoder) and stops the stream.
Status EndLibraryStream(IoContext& io, LibraryOutput& output, const LibraryInput& input,
                        Status status);

}  // namespace engine

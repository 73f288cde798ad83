// The decoders of today's compressed files, each around the library made for its format:
// xz and lzma (liblzma), bzip2 (libbz2) and zstd (libzstd). The container reader selects one
// by the member's signature and hands it the signature bytes it has taken; the decoder reads
// the rest through its IoContext's input buffer and writes what it restores to the context's
// sink, in bounded pieces. Each Run restores one member: an xz stream and the stream padding
// after it, a bzip2 stream, a zstd frame or skippable frame, or the whole lzma file.
//
// Run gives kDone, or kBadData (damaged data, a failed check), kTruncated (reported at once,
// the stream stopped), kMemoryLimit (the stream needs more than kDecoderMemoryLimit),
// kNoMemory, kReadFailed (reported by the read), kStopped (a failed write, already reported,
// or an interrupt). The bytes restored before a failure are all written.
#pragma once

#include <cstdint>
#include <span>

#include "engine/io.h"

namespace engine {

class XzDecoder {
 public:
  enum class Format { kXz, kLzmaAlone };
  XzDecoder(IoContext& io, std::span<const std::uint8_t> taken, Format format)
      : io_(io), taken_(taken), format_(format) {}
  Status Run();

 private:
  IoContext& io_;
  std::span<const std::uint8_t> taken_;
  Format format_;
};

class Bzip2Decoder {
 public:
  Bzip2Decoder(IoContext& io, std::span<const std::uint8_t> taken) : io_(io), taken_(taken) {}
  Status Run();

 private:
  IoContext& io_;
  std::span<const std::uint8_t> taken_;
};

class ZstdDecoder {
 public:
  ZstdDecoder(IoContext& io, std::span<const std::uint8_t> taken) : io_(io), taken_(taken) {}
  Status Run();

 private:
  IoContext& io_;
  std::span<const std::uint8_t> taken_;
};

}  // namespace engine

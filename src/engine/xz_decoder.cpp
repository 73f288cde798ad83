// xz and lzma files through liblzma: one xz stream per member (the zero bytes of stream
// padding after it are taken with it), or the one stream of an lzma file.
#include <lzma.h>

#include <memory>

#include "engine/library_decoders.h"
#include "engine/library_stream.h"

namespace engine {
namespace {

struct StreamEnd {
  void operator()(lzma_stream* stream) const { lzma_end(stream); }
};

Status StatusOf(lzma_ret result) {
  switch (result) {
    case LZMA_MEMLIMIT_ERROR:
      return Status::kMemoryLimit;
    case LZMA_MEM_ERROR:
      return Status::kNoMemory;
    default:  // a damaged stream, a failed check, options no decoder knows
      return Status::kBadData;
  }
}

// Stream padding: zero bytes up to the next stream, or to the end.
void SkipStreamPadding(LibraryInput& input) {
  for (;;) {
    const std::span<const std::uint8_t> bytes = input.Next();
    if (bytes.empty()) return;
    std::size_t zeros = 0;
    while (zeros < bytes.size() && bytes[zeros] == 0) ++zeros;
    input.Consume(zeros);
    if (zeros < bytes.size()) return;
  }
}

}  // namespace

Status XzDecoder::Run() {
  LibraryInput input(io_, taken_);
  LibraryOutput output(io_);
  lzma_stream stream = LZMA_STREAM_INIT;
  const lzma_ret started = format_ == Format::kXz
                               ? lzma_stream_decoder(&stream, kDecoderMemoryLimit, 0)
                               : lzma_alone_decoder(&stream, kDecoderMemoryLimit);
  const std::unique_ptr<lzma_stream, StreamEnd> owner(&stream);
  if (started != LZMA_OK) return EndLibraryStream(io_, output, input, StatusOf(started));
  for (;;) {
    const std::span<const std::uint8_t> bytes = input.Next();
    if (bytes.empty() && !input.ended())
      return EndLibraryStream(io_, output, input, Status::kStopped);
    const std::span<std::uint8_t> space = output.Space();
    stream.next_in = bytes.data();
    stream.avail_in = bytes.size();
    stream.next_out = space.data();
    stream.avail_out = space.size();
    const lzma_ret result = lzma_code(&stream, input.ended() ? LZMA_FINISH : LZMA_RUN);
    input.Consume(bytes.size() - stream.avail_in);
    output.Produced(space.size() - stream.avail_out);
    if (io_.Stopped()) return EndLibraryStream(io_, output, input, Status::kStopped);
    if (result == LZMA_STREAM_END) break;
    // With the whole input given, no progress means the stream was cut short.
    if (result == LZMA_BUF_ERROR) return EndLibraryStream(io_, output, input, Status::kTruncated);
    if (result != LZMA_OK) return EndLibraryStream(io_, output, input, StatusOf(result));
  }
  if (format_ == Format::kXz) SkipStreamPadding(input);
  return EndLibraryStream(io_, output, input, Status::kDone);
}

}  // namespace engine

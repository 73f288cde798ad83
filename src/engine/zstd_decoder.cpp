// zstd files through libzstd: one frame, or one skippable frame, per member. The window a
// frame may declare is bounded (kZstdWindowLogMax) before anything is reserved for it.
#include <zstd.h>
#include <zstd_errors.h>

#include <memory>

#include "engine/library_decoders.h"
#include "engine/library_stream.h"

namespace engine {
namespace {

struct FreeContext {
  void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

Status StatusOf(std::size_t result) {
  switch (ZSTD_getErrorCode(result)) {
    case ZSTD_error_frameParameter_windowTooLarge:
      return Status::kMemoryLimit;
    case ZSTD_error_memory_allocation:
      return Status::kNoMemory;
    default:  // a damaged frame, a failed checksum, a dictionary we do not have
      return Status::kBadData;
  }
}

}  // namespace

Status ZstdDecoder::Run() {
  LibraryInput input(io_, taken_);
  LibraryOutput output(io_);
  const std::unique_ptr<ZSTD_DCtx, FreeContext> context(ZSTD_createDCtx());
  if (!context) return EndLibraryStream(io_, output, input, Status::kNoMemory);
  const std::size_t limited =
      ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, kZstdWindowLogMax);
  if (ZSTD_isError(limited)) return EndLibraryStream(io_, output, input, StatusOf(limited));
  for (;;) {
    const std::span<const std::uint8_t> bytes = input.Next();
    if (bytes.empty() && !input.ended())
      return EndLibraryStream(io_, output, input, Status::kStopped);
    const std::span<std::uint8_t> space = output.Space();
    ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
    ZSTD_outBuffer out{space.data(), space.size(), 0};
    const std::size_t result = ZSTD_decompressStream(context.get(), &out, &in);
    input.Consume(in.pos);
    output.Produced(out.pos);
    if (io_.Stopped()) return EndLibraryStream(io_, output, input, Status::kStopped);
    if (ZSTD_isError(result)) return EndLibraryStream(io_, output, input, StatusOf(result));
    // 0: the frame is decoded and all of it handed out.
    if (result == 0) return EndLibraryStream(io_, output, input, Status::kDone);
    if (input.ended() && in.pos == 0 && out.pos == 0)
      return EndLibraryStream(io_, output, input, Status::kTruncated);
  }
}

}  // namespace engine

// bzip2 files through libbz2: one stream per member. The streams that parallel writers put
// one after the other are the members that follow.
#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/library_decoders.h"
#include "engine/library_stream.h"

namespace engine {
namespace {

struct DecompressEnd {
  void operator()(bz_stream* stream) const { BZ2_bzDecompressEnd(stream); }
};

// libbz2 counts in unsigned int.
unsigned int Clamp(std::size_t count) {
  return static_cast<unsigned int>(std::min<std::size_t>(count, UINT_MAX));
}

}  // namespace

Status Bzip2Decoder::Run() {
  LibraryInput input(io_, taken_);
  LibraryOutput output(io_);
  bz_stream stream{};
  const int started = BZ2_bzDecompressInit(&stream, 0, 0);
  if (started != BZ_OK)
    return EndLibraryStream(io_, output, input,
                            started == BZ_MEM_ERROR ? Status::kNoMemory : Status::kBadData);
  const std::unique_ptr<bz_stream, DecompressEnd> owner(&stream);
  for (;;) {
    const std::span<const std::uint8_t> bytes = input.Next();
    if (bytes.empty() && !input.ended())
      return EndLibraryStream(io_, output, input, Status::kStopped);
    const std::span<std::uint8_t> space = output.Space();
    // The library's pointers are not const, but it only reads the input.
    stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    stream.avail_in = Clamp(bytes.size());
    stream.next_out = reinterpret_cast<char*>(space.data());
    stream.avail_out = Clamp(space.size());
    const int result = BZ2_bzDecompress(&stream);
    const std::size_t consumed = bytes.size() - stream.avail_in;
    const std::size_t produced = space.size() - stream.avail_out;
    input.Consume(consumed);
    output.Produced(produced);
    if (io_.Stopped()) return EndLibraryStream(io_, output, input, Status::kStopped);
    if (result == BZ_STREAM_END) return EndLibraryStream(io_, output, input, Status::kDone);
    if (result != BZ_OK)
      return EndLibraryStream(io_, output, input,
                              result == BZ_MEM_ERROR ? Status::kNoMemory : Status::kBadData);
    // The input is over and the library can make nothing more of what it holds.
    if (input.ended() && consumed == 0 && produced == 0)
      return EndLibraryStream(io_, output, input, Status::kTruncated);
  }
}

}  // namespace engine

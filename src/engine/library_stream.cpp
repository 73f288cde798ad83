#include "engine/library_stream.h"

namespace engine {

std::span<const std::uint8_t> LibraryInput::Next() {
  if (!taken_.empty()) return taken_;
  if (io_.input_position < io_.input_count)
    return {&io_.input[io_.input_position], io_.input_count - io_.input_position};
  if (ended_ || read_failed_ || io_.Stopped()) return {};
  if (io_.FillInput(true) < 0) {
    (io_.Stopped() ? read_failed_ : ended_) = true;
    return {};
  }
  io_.input_position = 0;  // FillInput handed out the first byte: the library takes it
  return {io_.input.data(), io_.input_count};
}

void LibraryInput::Consume(std::size_t count) {
  if (!taken_.empty()) {
    taken_ = taken_.subspan(count);
    return;
  }
  io_.input_position += count;
}

std::span<std::uint8_t> LibraryOutput::Space() {
  if (filled_ == kSize) Flush();
  return {bytes_.get() + filled_, kSize - filled_};
}

bool LibraryOutput::Flush() {
  if (filled_ > 0) {
    io_.WriteOutput(bytes_.get(), filled_);
    filled_ = 0;
    // The oldest platforms have no other chance to serve their windows during a restore.
    io_.Yield();
  }
  return !io_.Stopped();
}

Status EndLibraryStream(IoContext& io, LibraryOutput& output, const LibraryInput& input,
                        Status status) {
  const bool written = output.Flush();
  if (input.read_failed()) return Status::kReadFailed;  // reported by the read
  if (!written) return Status::kStopped;
  if (status == Status::kTruncated) io.Fail(Status::kTruncated);
  return status;
}

}  // namespace engine

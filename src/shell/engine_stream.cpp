/*
 * Runs one input through the engine's gzip reader or writer into the caller's sink and gathers the
 * outcome into a StreamResult. Compress and Restore each start with Prepare, which builds a fresh
 * IoContext wired to the file source, the sink and this object as its event handler. Each ends
 * with Finish, which reads the counts and drops that context. In between, the engine calls back
 * Report, AskKey and StoredName, which fill result_, settings_.key and stored_name_.
 */
#include "shell/engine_stream.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "archives/classify.h"
#include "common/key_rules.h"
#include "engine/library_stream.h"
#include "engine/restore_pipeline.h"
#include "platform/files.h"

namespace shell {

using engine::Status;

long DescriptorSink::Write(const std::uint8_t* from, std::size_t count) {
  const long written = files::Write(fd_, from, count);
  // errno is read only after a failed write, so a stale EPIPE left by an earlier call never sets
  // the flag. The count or failure is passed on unchanged.
  if (written < 0 && errno == EPIPE) pipe_closed_.store(true);
  return written;
}

long CountingSink::Write(const std::uint8_t* from, std::size_t count) {
  if (first_.size() < kKeptBytes) {
    // Keeps only what still fits in the first kKeptBytes: with 500 already kept and 100 offered,
    // 12 are appended, yet count_ grows by all 100.
    const std::size_t kept = std::min(count, kKeptBytes - first_.size());
    first_.append(reinterpret_cast<const char*>(from), kept);
  }
  count_ += count;
  return static_cast<long>(count);
}

EngineStream::EngineStream(std::string name, common::Dialogue& dialogue,
                           const StreamSettings& settings)
    : name_(std::move(name)), dialogue_(dialogue), settings_(settings) {}

EngineStream::~EngineStream() = default;

void EngineStream::Prepare(int fd, std::uint64_t size, engine::Sink& sink) {
  // A new context for every run, so no counts or reader state carry over from the previous stream;
  // Finish must follow to read and release it.
  io_ = std::make_unique<engine::IoContext>();
  result_ = StreamResult{};
  source_.fd = fd;
  io_->source = &source_;
  io_->sink = &sink;
  // Routes the engine's Report, AskKey and StoredName calls to this object while the run lasts.
  io_->events = this;
  io_->options.threads = settings_.threads;
  io_->options.key = settings_.key;
  io_->input_size = size;
}

StreamResult EngineStream::Finish(Status status, std::uint64_t earlier_out) {
  result_.status = io_->ResultOf(status);
  result_.bytes_in = io_->bytes_read;
  // Adds the bytes of members already finished, since Restore zeroes io.bytes_written after each
  // one: members of 100 and 50 bytes give 100 + 50 = 150.
  result_.bytes_out = earlier_out + io_->bytes_written;
  io_.reset();
  return result_;
}

StreamResult EngineStream::Compress(int fd, std::uint64_t size,
                                    const engine::MemberSettings& member, engine::Sink& sink) {
  Prepare(fd, size, sink);
  io_->options.encipher = settings_.encipher;
  return Finish(engine::GzipWriter(*io_).Write(member), 0);
}

StreamResult EngineStream::Restore(int fd, std::uint64_t size, std::string_view kind,
                                   engine::Sink& sink) {
  Prepare(fd, size, sink);
  // Cleared so that an input whose header stores no name leaves it empty rather than showing the
  // last restore's name.
  stored_name_.clear();
  engine::IoContext& io = *io_;
  engine::GzipReader reader(io);
  reader.Reset();
  // The lzma-alone form is accepted only when the name said lzma.
  reader.AcceptLzmaAlone(kind == archives::kKindLzma);
  Status status = reader.ReadHeader();
  std::uint64_t earlier_out = 0;
  if (status == Status::kDone) {
    // Reads ahead and writes behind while the members are decoded (on more than one thread).
    const engine::RestorePipeline pipeline(io);
    for (;;) {
      status = reader.RestoreMember();
      if (status == Status::kLengthMismatch) {
        result_.length_differs = true;  // the bytes stand as restored
        status = Status::kDone;
      }
      // Stops on any failure, on a member marked last, or at the end of input; only a successful
      // member with input after it goes on to another header.
      if (status != Status::kDone || reader.last_member() || !reader.MoreInput()) break;
      earlier_out += io.bytes_written;
      io.bytes_written = 0;
      const Status next = reader.ReadHeader();
      if (next == Status::kNoMoreMembers) {
        // The status stays kDone from the member just restored, so earlier members stand and only
        // the flag tells of the bytes after them.
        result_.trailing_garbage = true;
        break;
      }
      if (next != Status::kDone) {
        status = next;
        break;
      }
    }
  }
  return Finish(status, earlier_out);
}

void EngineStream::Report(engine::IoContext&, Status status) {
  // Only unknown flags are kept; any other reported status leaves result_ as it is.
  if (status == Status::kUnknownFlags) result_.unknown_flags = true;
}

std::optional<std::string> EngineStream::AskKey() {
  auto typed = dialogue_.AskKey(name_, settings_.key);
  // Never cut, never empty: another key than the one typed would restore nothing right.
  if (!typed || common::CheckKey(*typed) != common::KeyProblem::kNone) return std::nullopt;
  // Stored so key() returns it and the next prompt offers it first.
  settings_.key = *typed;
  return typed;
}

double SavingPercent(std::uint64_t compressed, std::uint64_t whole) {
  // Zero bytes in count as no saving instead of dividing by zero.
  if (whole == 0) return 0.0;
  // 250 compressed of 1000 gives 100 × 750 / 1000 = 75; output larger than input comes out
  // negative, 1200 of 1000 giving −20.
  return 100.0 * (static_cast<double>(whole) - static_cast<double>(compressed)) /
         static_cast<double>(whole);
}

std::string StreamProblemText(Status status) {
  switch (status) {
    case Status::kDone: return "done";
    case Status::kBadData:
    case Status::kBadBlockType: return "invalid compressed data";
    case Status::kCrcMismatch: return "invalid compressed data: CRC error";
    case Status::kSizeMismatch: return "invalid compressed data: length error";
    case Status::kKeyMismatch: return "wrong key, or invalid compressed data";
    case Status::kTruncated:
    case Status::kCutHeader: return "unexpected end of file";
    case Status::kReadFailed: return "read error";
    case Status::kWriteFailed: return "write error";
    case Status::kNoMemory: return "out of memory";
    case Status::kStopped: return "stopped";
    case Status::kCorruptInput: return "invalid compressed data: a code that names no string";
    case Status::kBadTable: return "invalid compressed data: bad code table";
    case Status::kBadTree: return "invalid compressed data: bad code tree";
    case Status::kUnknownFlags: return "unknown flags";
    case Status::kLengthMismatch: return "length error: not the length stored";
    case Status::kBadWidth: return "invalid compressed data: codes wider than 16 bits";
    case Status::kUnknownMethod: return "unknown compression method";
    case Status::kReservedFlags: return "reserved flags set";
    case Status::kKeyCancelled: return "enciphered, and no key given";
    case Status::kNotOurFormat: return "not in a compressed format this program reads";
    case Status::kNoMoreMembers: return "trailing garbage ignored";
    case Status::kMemoryLimit:
      // Shifting by 20 divides the byte limit by 1048576, rounding down to whole MiB.
      return "needs more than " + std::to_string(engine::kDecoderMemoryLimit >> 20) +
             " MiB of memory to be restored: refused";
  }
  // Reached only for a status value that no case names.
  return "failed";
}

}  // namespace shell

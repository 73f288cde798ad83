// One input run through the engine to one output, as the console's Unix side does it: a
// file or standard input compressed or restored to standard output, or restored into nothing
// to check it (-t) or to count its bytes (-l). What goes wrong is kept as a status for the
// caller to word; the key of an enciphered input is asked through the dialogue.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/dialogue.h"
#include "engine/container.h"
#include "engine/io.h"

namespace shell {

// How the streams of one command line run.
struct StreamSettings {
  int level = 6;
  unsigned threads = 1;
  bool encipher = false;
  std::string key;  // to encipher with; and the first tried to restore an enciphered input
};

// What became of one stream.
struct StreamResult {
  engine::Status status = engine::Status::kDone;  // the failure, kDone when none
  bool trailing_garbage = false;  // a later member was not valid: the earlier ones stand
  bool length_differs = false;    // pack: the restored length is not the stored one
  bool unknown_flags = false;     // LZW: reserved flag bits (decoded all the same)
  std::uint64_t bytes_in = 0;
  std::uint64_t bytes_out = 0;

  bool ok() const { return status == engine::Status::kDone; }
};

// Standard output (or any descriptor the caller keeps open) as a sink that tells a reader
// who closed the pipe from any other failure.
class DescriptorSink final : public engine::Sink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  long Write(const std::uint8_t* from, std::size_t count) override;
  // The descriptor is the caller's: nothing is closed.
  void Close() override {}
  bool pipe_closed() const { return pipe_closed_.load(); }

 private:
  int fd_;
  std::atomic<bool> pipe_closed_{false};  // written by a write-behind thread
};

// A sink that keeps nothing but the count of bytes and the first kKeptBytes of them.
class CountingSink final : public engine::Sink {
 public:
  static constexpr std::size_t kKeptBytes = 512;
  long Write(const std::uint8_t* from, std::size_t count) override;
  std::string_view first_bytes() const { return first_; }
  std::uint64_t count() const { return count_; }

 private:
  std::string first_;
  std::uint64_t count_ = 0;
};

class EngineStream final : public engine::Events {
 public:
  // `name` is what the key prompt shows.
  EngineStream(std::string name, common::Dialogue& dialogue, const StreamSettings& settings);
  ~EngineStream() override;
  EngineStream(const EngineStream&) = delete;
  EngineStream& operator=(const EngineStream&) = delete;

  // Compresses the open descriptor `fd` (`size` bytes, 0 when unknown) into one gzip-format
  // member with `member`'s name and time.
  StreamResult Compress(int fd, std::uint64_t size, const engine::MemberSettings& member,
                        engine::Sink& sink);
  // Restores every member of `fd` (of `kind`, archives/classify.h, when known by its name)
  // into `sink`, reading ahead and writing behind on more than one thread.
  StreamResult Restore(int fd, std::uint64_t size, std::string_view kind, engine::Sink& sink);

  // The key last given to restore with.
  const std::string& key() const { return settings_.key; }
  // The name stored in the first member's header of the last restore (empty: none).
  const std::string& stored_name() const { return stored_name_; }

  void Report(engine::IoContext& io, engine::Status status) override;
  std::optional<std::string> AskKey() override;
  void StoredName(const std::string& name) override { stored_name_ = name; }

 private:
  void Prepare(int fd, std::uint64_t size, engine::Sink& sink);
  StreamResult Finish(engine::Status status, std::uint64_t earlier_out);

  std::string name_;
  common::Dialogue& dialogue_;
  StreamSettings settings_;
  engine::FileSource source_;
  std::unique_ptr<engine::IoContext> io_;
  StreamResult result_;
  std::string stored_name_;
};

// What `compressed` bytes save on `whole` ones, in percent (0 for nothing at all).
double SavingPercent(std::uint64_t compressed, std::uint64_t whole);

// The line that says what went wrong with a stream, for "brivana: NAME: " to precede.
std::string StreamProblemText(engine::Status status);

}  // namespace shell

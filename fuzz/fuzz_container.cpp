// The container reader on arbitrary bytes from memory (never written to a file): each
// member's header picks its decoder (inflate, LZW, pack, LZH) and the member is restored into
// a sink that drops the output, member after member as the treatment driver goes through
// them. The first byte chooses: bit 2 a key for enciphered members (bits 0 and 1 are the
// driver's, which fuzz_delete_after_restore fuzzes on the same seeds).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "dropping_sink.h"
#include "engine/container.h"
#include "engine/io.h"
#include "engine/memory_io.h"
#include "common/settings.h"

namespace {

// Nobody is asked: the key, if the target has one, answers the prompt.
class KeyOnlyEvents final : public engine::Events {
 public:
  explicit KeyOnlyEvents(std::optional<std::string> key) : key_(std::move(key)) {}
  void Report(engine::IoContext&, engine::Status) override {}
  std::optional<std::string> AskKey() override { return key_; }
  void StoredName(const std::string&) override {}

 private:
  std::optional<std::string> key_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  KeyOnlyEvents events((data[0] & 4) != 0 ? std::optional<std::string>(common::kDefaultKey)
                                          : std::nullopt);
  engine::MemorySource source(data + 1, size - 1);
  fuzz_support::DroppingSink sink;
  engine::IoContext io;
  io.source = &source;
  io.sink = &sink;
  io.events = &events;
  io.input_size = size - 1;

  engine::GzipReader reader(io);
  engine::Status status = engine::Status::kDone;
  do {
    status = reader.ReadHeader();
    if (status == engine::Status::kDone) status = reader.RestoreMember();
  } while (status == engine::Status::kDone && reader.MoreInput());
  if (status == engine::Status::kDone && io.Stopped()) {
    std::fprintf(stderr, "fuzz container: a stopped restore ended as restored\n");
    std::abort();
  }
  return 0;
}

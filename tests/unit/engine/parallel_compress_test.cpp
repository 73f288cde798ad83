// Compression on several threads: one gzip-format member whose bytes depend on the input
// and the level only, whatever the number of workers; one worker keeps the single stream.
// Every output restores (through our reader and through gzip), enciphered ones with their key.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/container.h"
#include "engine/crc32.h"
#include "engine/io.h"
#include "engine/memory_io.h"
#include "engine/parallel_deflate.h"
#include "failing_allocation.h"
#include "raw_deflate.h"
#include "test_files.h"

namespace {

using engine::BlockStringHash;
using engine::kParallelBlockSize;
using engine::kParallelThreshold;
using engine::Status;
using engine::StringHash;
using testing_support::RawDeflate;

class KeyEvents : public engine::Events {
 public:
  explicit KeyEvents(std::string key) : key_(std::move(key)) {}
  void Report(engine::IoContext&, Status status) override { reports.push_back(status); }
  std::optional<std::string> AskKey() override { return key_; }
  void StoredName(const std::string&) override {}
  std::vector<Status> reports;

 private:
  std::string key_;
};

struct Stream {
  Stream(const std::string& input, const std::string& key) : source(input), events(key) {
    io.source = &source;
    io.sink = &sink;
    io.events = &events;
    io.input_size = input.size();
  }
  engine::MemorySource source;
  engine::MemorySink sink;
  KeyEvents events;
  engine::IoContext io;
};

// One member of the stream's input at `level` on `threads` workers.
Status WriteMember(Stream& s, int level, unsigned threads, const std::string& key = "") {
  s.io.options.threads = threads;
  s.io.options.key = key;
  s.io.options.encipher = !key.empty();
  engine::MemberSettings settings;
  settings.level = level;
  settings.time_stamp = 1700000000;
  settings.stored_name = "input.bin";
  return engine::GzipWriter(s.io).Write(settings);
}

std::string Compress(const std::string& input, int level, unsigned threads,
                     const std::string& key = "") {
  Stream s(input, key);
  EXPECT_EQ(WriteMember(s, level, threads, key), Status::kDone);
  EXPECT_TRUE(s.events.reports.empty());
  return s.sink.bytes;
}

// The restored bytes, or nothing when the member did not restore cleanly.
std::optional<std::string> Restore(const std::string& packed, const std::string& key = "") {
  Stream s(packed, key);
  engine::GzipReader reader(s.io);
  if (reader.ReadHeader() != Status::kDone || reader.RestoreMember() != Status::kDone ||
      reader.MoreInput() || !s.events.reports.empty())
    return std::nullopt;
  return s.sink.bytes;
}

// What gzip restores from `packed`; nothing where gzip cannot be run.
std::optional<std::string> GzipRestore(const std::string& packed) {
#ifdef _WIN32
  (void)packed;
  return std::nullopt;
#else
  if (std::system("command -v gzip >/dev/null 2>&1") != 0) return std::nullopt;
  const testing_support::TempDir dir;
  testing_support::WriteFile(dir.File("in.gz"), packed);
  const std::string command = "gzip -dc '" + dir.File("in.gz") + "' > '" + dir.File("out") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return testing_support::ReadFile(dir.File("out"));
#endif
}

// Text, records and noise in turns, so that blocks cut through each kind.
std::string MixedInput(std::size_t size) {
  std::string bytes;
  for (std::uint32_t seed = 1; bytes.size() < size; ++seed) {
    bytes += testing_support::TextBytes(150000, seed);
    bytes += testing_support::BinaryBytes(60000);
    bytes += testing_support::RandomBytes(20000, seed);
  }
  bytes.resize(size);
  return bytes;
}

constexpr std::size_t kBlock = kParallelBlockSize;
constexpr std::size_t kLarge = kParallelThreshold;

TEST(ParallelCompress, EveryWorkerCountGivesTheSameMemberAndItRestores) {
  // Below the threshold (empty, one byte, the threshold itself) and past it, where the
  // last block is one byte short of a whole block, whole, or one byte.
  const std::size_t sizes[] = {
      0, 1, kLarge, kLarge + 1, kLarge + kBlock - 1, kLarge + kBlock, kLarge + kBlock + 1};
  const std::string all = MixedInput(kLarge + kBlock + 1);
  for (const std::size_t size : sizes) {
    const std::string input = all.substr(0, size);
    for (const int level : {1, 6, 9}) {
      SCOPED_TRACE("size " + std::to_string(size) + " level " + std::to_string(level));
      const std::string single = Compress(input, level, 1);
      const std::string parallel = Compress(input, level, 2);
      for (const unsigned threads : {3u, 8u})
        EXPECT_TRUE(Compress(input, level, threads) == parallel) << threads << " threads";
      // Up to the threshold the single stream stands; past it, the blocks.
      EXPECT_EQ(parallel == single, size <= kLarge);
      EXPECT_TRUE(Restore(parallel) == input);  // not printed: a megabyte
      if (const auto by_gzip = GzipRestore(parallel)) {
        EXPECT_TRUE(*by_gzip == input);
      }
    }
  }
}

TEST(ParallelCompress, EncipheredMemberRestoresWithItsKey) {
  const std::string input = MixedInput(kLarge + 3 * kBlock / 2);
  const std::string packed = Compress(input, 6, 3, "a parallel key");
  EXPECT_TRUE(Compress(input, 6, 2, "a parallel key") == packed);
  EXPECT_TRUE(Restore(packed, "a parallel key") == input);
  EXPECT_EQ(Restore(packed, "another key"), std::nullopt);
}

// Each block sees the 32 KiB before it: the blocks cost little more than one stream with
// their parse (how the four-byte chains compare with the classic ones: string_hash_test).
TEST(ParallelCompress, BlocksCostLittleMoreThanOneStream) {
  const std::string input = testing_support::TextBytes(kLarge + 3 * kBlock, 4);
  for (const int level : {1, 6, 9}) {
    const std::size_t container =
        Compress(input, level, 1).size() - RawDeflate(input, level, StringHash::kClassic).size();
    const double one_stream =
        static_cast<double>(container + RawDeflate(input, level, BlockStringHash(level)).size());
    const double parallel = static_cast<double>(Compress(input, level, 2).size());
    EXPECT_LE(parallel / one_stream, 1.003) << "level " << level;
  }
}

// The same bytes on every platform: the CRC-32 and size of the member written natively.
// When the compressor changes on purpose, take the new values from this test's failure
// message in the native build.
TEST(ParallelCompress, MemberIsTheSameOnEveryPlatform) {
  struct Expected {
    int level;
    std::uint32_t crc;
    std::size_t size;
  };
  const Expected expected[] = {
      {1, 0x99B7CC87u, 560306}, {6, 0xC03632AEu, 487788}, {9, 0xCA15B749u, 477922}};
  const std::string input = MixedInput(kLarge + kBlock + 4321);
  for (const Expected& e : expected) {
    const std::string packed = Compress(input, e.level, 3);
    char actual[64];
    std::snprintf(actual, sizeof actual, "{%d, 0x%08Xu, %zu}", e.level,
                  engine::Crc32(0, packed.data(), packed.size()), packed.size());
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "{%d, 0x%08Xu, %zu}", e.level, e.crc, e.size);
    EXPECT_STREQ(actual, wanted);
  }
}

// Memory that runs out while a member is compressed: for the single stream's tables, for
// the first megabyte read ahead, for the workers' compressors (each larger than half a
// megabyte, made before the workers start) or in a worker itself. The member ends in
// kNoMemory, stopped and unreported (the caller tells the user), with every thread joined:
// an exception or a thread left behind would end this program. When some of the
// compressors can be made, fewer workers make the same member.
TEST(ParallelCompress, MemoryThatRunsOutEndsTheMemberInNoMemory) {
  using failing_allocation::Rule;
  using failing_allocation::Threads;
  constexpr std::size_t kHalfMegabyte = 512 * 1024;
  const std::string input = MixedInput(kLarge + 2 * kBlock);
  const std::string whole = Compress(input, 6, 2);
  struct Case {
    const char* what;
    unsigned threads;
    Rule rule;
    Status status;
  };
  const Case cases[] = {
      {"the single stream's tables", 1, {.from = kHalfMegabyte / 2}, Status::kNoMemory},
      {"the read-ahead", 2, {.from = kLarge + 1}, Status::kNoMemory},
      {"every compressor", 3, {.from = kHalfMegabyte, .to = kLarge}, Status::kNoMemory},
      {"a worker's own", 3, {.threads = Threads::kOthers}, Status::kNoMemory},
      {"all compressors but one", 3, {.from = kHalfMegabyte, .to = kLarge, .spared = 1},
       Status::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stream s(input, "");
    s.sink.bytes.reserve(2 * input.size());  // the output's own growth is not the case
    Status status = Status::kDone;
    {
      failing_allocation::FailingAllocations failing(c.rule);
      status = WriteMember(s, 6, c.threads);
      EXPECT_GT(failing.failures(), 0u);
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(s.io.Stopped(), c.status != Status::kDone);
    EXPECT_TRUE(s.events.reports.empty());
    if (c.status == Status::kDone) {
      EXPECT_TRUE(s.sink.bytes == whole);
    }
  }
}

}  // namespace

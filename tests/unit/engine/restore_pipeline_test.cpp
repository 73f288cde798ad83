// A restore through the pipeline (two threads: input read ahead, output and CRC written
// behind) gives what the same restore gives on one thread: the same bytes, the same results
// and the same reports in the same order, for sound, damaged, enciphered and multi-member
// inputs, failing reads and writes, and an interrupt.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/container.h"
#include "engine/io.h"
#include "engine/memory_io.h"
#include "engine/restore_pipeline.h"
#include "failing_allocation.h"
#include "test_files.h"

namespace {

using engine::Status;

// The input's bytes, then a failed read at `fail_at` (never when it is past the end).
class FailingSource : public engine::Source {
 public:
  FailingSource(const std::string& bytes, std::size_t fail_at) : bytes_(bytes), fail_at_(fail_at) {}
  long Read(std::uint8_t* to, std::size_t max) override {
    if (at_ == fail_at_) return -1;
    const std::size_t n = std::min({max, bytes_.size() - at_, fail_at_ - at_});
    std::copy_n(bytes_.data() + at_, n, to);
    at_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::string& bytes_;
  std::size_t fail_at_;
  std::size_t at_ = 0;
};

// Takes `room` bytes, fails once, then takes everything again: whatever comes after the
// failure shows in `bytes`.
class FailingOnceSink : public engine::Sink {
 public:
  explicit FailingOnceSink(std::size_t room) : room_(room) {}
  long Write(const std::uint8_t* from, std::size_t count) override {
    if (bytes.size() == room_ && !failed_) {
      failed_ = true;
      return -1;
    }
    const std::size_t n = failed_ ? count : std::min(count, room_ - bytes.size());
    bytes.append(reinterpret_cast<const char*>(from), n);
    return static_cast<long>(n);
  }
  std::string bytes;

 private:
  std::size_t room_;
  bool failed_ = false;
};

// Every report, with how much of the output was written when it came: what the caller does
// on a report (closing or removing the output) must find the bytes before it written.
class RecordedEvents : public engine::Events {
 public:
  explicit RecordedEvents(const FailingOnceSink& sink) : sink_(sink) {}
  void Report(engine::IoContext&, Status status) override {
    reports.push_back(status);
    written_at_reports.push_back(sink_.bytes.size());
  }
  std::optional<std::string> AskKey() override { return key; }
  void StoredName(const std::string&) override {}
  std::string key;
  std::vector<Status> reports;
  std::vector<std::size_t> written_at_reports;

 private:
  const FailingOnceSink& sink_;
};

constexpr std::size_t kNoFault = std::string::npos;

struct Outcome {
  std::vector<Status> statuses;  // every header and member result, then every report
  std::vector<std::size_t> written_at_reports;
  std::string bytes;
  bool operator==(const Outcome&) const = default;
};

struct Job {
  std::string compressed;
  std::string key;
  std::size_t read_fails_at = kNoFault;
  std::size_t write_room = kNoFault;
  int stop_at_progress = 0;  // an interrupt at this progress call (0: none)
};

// Every member restored as the driver goes through them, on `threads` threads.
Outcome Restore(const Job& job, unsigned threads) {
  FailingSource source(job.compressed, job.read_fails_at);
  FailingOnceSink sink(job.write_room);
  RecordedEvents events(sink);
  events.key = job.key;
  engine::IoContext io;
  io.source = &source;
  io.sink = &sink;
  io.events = &events;
  io.options.threads = threads;
  int progress_calls = 0;
  io.options.progress = [&](std::uint64_t, std::uint64_t, engine::ProgressKind) {
    if (++progress_calls == job.stop_at_progress) io.Stop();
  };
  engine::GzipReader reader(io);
  std::vector<Status> statuses;
  {
    const engine::RestorePipeline pipeline(io);
    do {
      statuses.push_back(reader.ReadHeader());
      if (statuses.back() != Status::kDone) break;
      statuses.push_back(reader.RestoreMember());
      if (statuses.back() != Status::kDone || io.Stopped()) break;
      io.bytes_written = 0;  // each member's length is its own
    } while (reader.MoreInput());
  }
  statuses.insert(statuses.end(), events.reports.begin(), events.reports.end());
  return {statuses, events.written_at_reports, sink.bytes};
}

std::string Compress(const std::string& input, const std::string& key) {
  engine::MemorySource source(input);
  engine::MemorySink sink;
  engine::IoContext io;
  io.source = &source;
  io.sink = &sink;
  io.options.key = key;
  io.options.encipher = !key.empty();
  io.input_size = input.size();
  engine::MemberSettings settings;
  settings.level = 6;
  settings.stored_name = "data";
  EXPECT_EQ(engine::GzipWriter(io).Write(settings), Status::kDone);
  return sink.bytes;
}

// Larger than the pipeline's buffers many times over, so that every one of them is reused.
const std::string& Text() {
  static const std::string text = testing_support::TextBytes(1500000, 7);
  return text;
}

struct Case {
  const char* what;
  Job job;
  // How one thread's statuses begin, to show that the case is what it says.
  std::vector<Status> statuses;
  std::size_t bytes;
};

std::vector<Case> Cases() {
  const std::string member = Compress(Text(), "");
  const std::string small = Compress("a second member\n", "");
  const std::string enciphered = Compress(Text(), "the key");
  std::string bad_crc = member;
  bad_crc[bad_crc.size() - 6] ^= 0x01;
  const std::size_t size = Text().size();
  const auto fixture = [](const char* name) {
    return testing_support::ReadFile(testing_support::FixturePath(name));
  };
  return {
      {"one member", {member}, {Status::kDone, Status::kDone}, size},
      {"three members",
       {member + small + member},
       {Status::kDone, Status::kDone, Status::kDone, Status::kDone, Status::kDone, Status::kDone},
       2 * size + 16},
      {"enciphered",
       {enciphered, "the key"},
       {Status::kDone, Status::kDone},
       size},
      {"enciphered, wrong key",
       {enciphered, "another key"},
       {Status::kDone, Status::kKeyMismatch},
       0},
      {"cut short",
       {member.substr(0, member.size() / 2)},
       {Status::kDone, Status::kTruncated, Status::kTruncated},
       0},
      {"bad CRC", {bad_crc}, {Status::kDone, Status::kCrcMismatch}, size},
      {"read failure in the first fill",
       {member, "", 3000},
       {Status::kReadFailed, Status::kReadFailed},
       0},
      {"read failure in the middle",
       {member, "", member.size() / 2},
       {Status::kDone, Status::kReadFailed, Status::kReadFailed},
       0},
      {"enciphered, read failure in the middle",
       {enciphered, "the key", enciphered.size() / 2},
       {Status::kDone, Status::kReadFailed, Status::kReadFailed},
       0},
      {"write failure in the middle",
       {member, "", kNoFault, size / 2},
       {Status::kDone, Status::kWriteFailed, Status::kWriteFailed},
       size / 2},
      {"write failure at the end of a member",
       {member + small, "", kNoFault, size - 100},
       {Status::kDone, Status::kWriteFailed, Status::kWriteFailed},
       size - 100},
      {"interrupt", {member, "", kNoFault, kNoFault, 5}, {Status::kDone, Status::kStopped}, 0},
      {"LZW", {fixture("legacy/lzw_words_b13.Z")}, {Status::kDone, Status::kDone}, 24000},
      {"LZW, write failure at the end",
       {fixture("legacy/lzw_words_b13.Z"), "", kNoFault, 23990},
       {Status::kDone, Status::kWriteFailed, Status::kWriteFailed},
       23990},
      {"pack", {fixture("legacy/pack_alice.z")}, {Status::kDone, Status::kDone}, 0},
      {"LZH", {fixture("legacy/lzh_window100k.Z")}, {Status::kDone, Status::kDone}, 0},
  };
}

TEST(RestorePipeline, TwoThreadsGiveWhatOneGives) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const Outcome one = Restore(c.job, 1);
    ASSERT_GE(one.statuses.size(), c.statuses.size());
    EXPECT_EQ(std::vector<Status>(one.statuses.begin(), one.statuses.begin() + c.statuses.size()),
              c.statuses);
    if (c.bytes > 0) {
      EXPECT_EQ(one.bytes.size(), c.bytes);
    }
    const Outcome two = Restore(c.job, 2);
    EXPECT_EQ(two.statuses, one.statuses);
    EXPECT_EQ(two.written_at_reports, one.written_at_reports);
    EXPECT_EQ(two.bytes.size(), one.bytes.size());
    EXPECT_TRUE(two.bytes == one.bytes);
  }
}

// A pipeline that cannot have its buffers (the writer's, the last it asks for, or all of
// them) leaves the restore to the caller's thread before anything of the input is read:
// every byte comes back. The allocation that fails takes its time, as on a system short of
// memory: a thread started before it would have read ahead meanwhile.
TEST(RestorePipeline, WithoutItsBuffersTheRestoreStaysWholeOnTheCallersThread) {
  const std::string text = testing_support::TextBytes(2000000, 3);
  const std::string packed = Compress(text, "");
  for (const std::size_t from : {std::size_t{512 * 1024}, std::size_t{128 * 1024}}) {
    SCOPED_TRACE(from);
    engine::MemorySource source(packed);
    engine::MemorySink sink;
    engine::IoContext io;
    io.source = &source;
    io.sink = &sink;
    io.options.threads = 2;
    io.input_size = packed.size();
    std::optional<engine::RestorePipeline> pipeline;
    {
      failing_allocation::FailingAllocations failing(
          {.from = from, .stall = std::chrono::milliseconds(100)});
      pipeline.emplace(io);
      EXPECT_GT(failing.failures(), 0u);
    }
    EXPECT_EQ(io.source, &source);
    engine::GzipReader reader(io);
    ASSERT_EQ(reader.ReadHeader(), Status::kDone);
    EXPECT_EQ(reader.RestoreMember(), Status::kDone);
    pipeline.reset();
    EXPECT_EQ(sink.bytes.size(), text.size());
    EXPECT_TRUE(sink.bytes == text);
  }
}

}  // namespace

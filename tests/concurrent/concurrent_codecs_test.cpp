// Several streams at once: each thread compresses or restores through contexts of its own
// over memory, and every result must match, byte for byte and status for status, what the
// same job gives alone. State shared between the engine's objects shows here as a
// mismatch, or as a data race under ThreadSanitizer (the native-tsan preset).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/container.h"
#include "engine/io.h"
#include "engine/memory_io.h"
#include "engine/parallel_deflate.h"
#include "engine/restore_pipeline.h"
#include "fixture_bytes.h"
#include "run_together.h"

namespace {

using engine::Status;

using concurrent::FixtureBytes;

// Every report in order, and the key it was configured with when asked.
class JobEvents : public engine::Events {
 public:
  explicit JobEvents(std::string key) : key_(std::move(key)) {}
  void Report(engine::IoContext&, Status status) override { reports.push_back(status); }
  std::optional<std::string> AskKey() override { return key_; }
  void StoredName(const std::string& name) override { stored_name = name; }
  std::vector<Status> reports;
  std::string stored_name;

 private:
  std::string key_;
};

// What a job produced; two runs of one job must give equal outcomes.
struct Outcome {
  std::vector<Status> statuses;  // the results of the steps, then every report
  std::string stored_name;
  std::string bytes;
  bool operator==(const Outcome&) const = default;
};

// One context of its own over `input`, with its own events and output.
struct Stream {
  Stream(const std::string& input, const std::string& key, std::size_t room = std::string::npos)
      : source(input), sink(room), events(key) {
    io.source = &source;
    io.sink = &sink;
    io.events = &events;
    io.options.key = key;
    io.options.encipher = !key.empty();
    io.input_size = input.size();
  }
  Outcome Finish(std::vector<Status> statuses) {
    statuses.insert(statuses.end(), events.reports.begin(), events.reports.end());
    return {statuses, events.stored_name, sink.bytes};
  }
  engine::MemorySource source;
  engine::MemorySink sink;
  JobEvents events;
  engine::IoContext io;
};

// Every member of a compressed input restored, as the container reader goes through them;
// on more than one thread, through the pipeline (input read ahead, output written behind).
// The output takes at most `room` bytes, then fails as a full disk.
Outcome Restore(const std::string& compressed, const std::string& key, unsigned threads = 1,
                std::size_t room = std::string::npos) {
  Stream s(compressed, key, room);
  s.io.options.threads = threads;
  engine::GzipReader reader(s.io);
  std::vector<Status> statuses;
  {
    const engine::RestorePipeline pipeline(s.io);
    do {
      const Status header = reader.ReadHeader();
      statuses.push_back(header);
      if (header != Status::kDone) break;
      statuses.push_back(reader.RestoreMember());
      if (statuses.back() != Status::kDone) break;
      s.io.bytes_written = 0;  // each member's length is its own
    } while (reader.MoreInput());
  }
  return s.Finish(statuses);
}

// A gzip-format member at `level` on `threads` workers, enciphered when there is a key.
Outcome Compress(const std::string& input, int level, const std::string& key,
                 unsigned threads = 1) {
  Stream s(input, key);
  s.io.options.threads = threads;
  engine::MemberSettings settings;
  settings.level = level;
  settings.time_stamp = 1700000000;
  settings.stored_name = "member.txt";
  return s.Finish({engine::GzipWriter(s.io).Write(settings)});
}

// The same, with its restore following in the same job, so the outcome holds both.
Outcome CompressAndRestore(const std::string& input, int level, const std::string& key,
                           unsigned threads = 1) {
  Outcome out = Compress(input, level, key, threads);
  const Outcome restored = Restore(out.bytes, key);
  out.statuses.insert(out.statuses.end(), restored.statuses.begin(), restored.statuses.end());
  out.stored_name = restored.stored_name;
  out.bytes += restored.bytes;
  return out;
}

using Job = concurrent::Job<Outcome>;

// Text with stretches of noise between: compressed, well above the size from which a
// restore on two threads goes through the pipeline.
std::string PipelineInput(const std::string& text) {
  std::string input;
  std::uint32_t noise = 12345;
  while (input.size() < 2 * engine::kPipelineThreshold) {
    input += text;
    for (int i = 0; i < 100000; ++i) {
      noise = noise * 1103515245u + 12345u;
      input.push_back(static_cast<char>(noise >> 24));
    }
  }
  return input;
}

const char* const kLegacyFixtures[] = {
    "legacy/lzw_hello_b16.Z",        "legacy/lzw_words_b10.Z",      "legacy/lzw_words_b13.Z",
    "legacy/lzw_b9_head.Z",          "legacy/lzw_first_code_257.Z", "legacy/pack_alice.z",
    "legacy/pack_too_few_leaves.z",  "legacy/lzh_k1025.Z",          "legacy/lzh_rle5000.Z",
    "legacy/lzh_text40k_endblock.Z", "legacy/lzh_window100k.Z",
};

// Restores of every legacy fixture (sound and damaged), and compressions of different
// inputs (text restored from the fixtures, and the fixtures' own incompressible bytes) at
// levels 1, 6 and 9, with and without a key.
std::vector<Job> Jobs() {
  std::vector<Job> jobs;
  std::vector<std::string> inputs;
  for (const char* name : kLegacyFixtures) {
    const std::string packed = FixtureBytes(name);
    jobs.push_back({name, [packed] { return Restore(packed, ""); }});
  }
  inputs.push_back(Restore(FixtureBytes("legacy/lzh_window100k.Z"), "").bytes);
  inputs.push_back(Restore(FixtureBytes("legacy/lzw_words_b13.Z"), "").bytes);
  inputs.push_back(FixtureBytes("legacy/lzh_text40k_endblock.Z"));
  int variant = 0;
  for (const std::string& input : inputs) {
    for (const int level : {1, 6, 9}) {
      const std::string key = (variant++ % 2 == 0) ? "" : "key " + std::to_string(level);
      jobs.push_back({"compress " + std::to_string(input.size()) + " bytes at level " +
                          std::to_string(level) + (key.empty() ? "" : " with a key"),
                      [input, level, key] { return CompressAndRestore(input, level, key); }});
    }
  }
  // Past the parallel threshold, on workers of its own: the blocks of one stream at once.
  std::string large;
  while (large.size() <= engine::kParallelThreshold + engine::kParallelBlockSize / 2)
    large += inputs[0] + inputs[1];
  jobs.push_back({"compress a large input on 3 threads",
                  [large] { return CompressAndRestore(large, 6, "a key", 3); }});
  // Restores through the pipeline: two members, one of them enciphered, and a member cut
  // short, each on threads of its own beside the decoder.
  for (const std::string key : {"", "a key"}) {
    const std::string packed = Compress(PipelineInput(inputs[1]), 6, key).bytes;
    const std::string input = key.empty() ? packed + packed : packed;  // one key per file
    const std::string cut = packed.substr(0, packed.size() / 2);
    jobs.push_back({"restore through the pipeline, key '" + key + "'",
                    [input, key] { return Restore(input, key, 2); }});
    jobs.push_back({"restore a cut input through the pipeline, key '" + key + "'",
                    [cut, key] { return Restore(cut, key, 2); }});
    jobs.push_back({"restore through the pipeline onto a full disk, key '" + key + "'",
                    [packed, key] { return Restore(packed, key, 2, 300000); }});
  }
  return jobs;
}

TEST(ConcurrentCodecs, EveryJobGivesAtOnceWhatItGivesAlone) {
  const std::vector<Job> jobs = Jobs();
  std::vector<Outcome> alone;
  for (const Job& job : jobs) alone.push_back(job.run());

  // Every job twice, so that the streams overlap.
  const std::vector<Outcome> together = concurrent::RunTogether(jobs, 2);

  for (std::size_t i = 0; i < together.size(); ++i) {
    const Job& job = jobs[i % jobs.size()];
    const Outcome& expected = alone[i % jobs.size()];
    EXPECT_TRUE(together[i].bytes == expected.bytes) << job.what;
    EXPECT_EQ(together[i].statuses, expected.statuses) << job.what;
    EXPECT_EQ(together[i].stored_name, expected.stored_name) << job.what;
  }
}

// The reference runs are themselves sound: the compressed members restore to their input,
// and the sound fixtures restore without a report.
TEST(ConcurrentCodecs, TheJobsAloneRestoreTheirInputs) {
  const std::string text = Restore(FixtureBytes("legacy/lzw_words_b13.Z"), "").bytes;
  EXPECT_EQ(text.size(), 24000u);
  for (const std::string key : {"", "a key"}) {
    const Outcome out = CompressAndRestore(text, 9, key);
    EXPECT_EQ(out.bytes.substr(out.bytes.size() - text.size()), text) << key;
    EXPECT_EQ(out.statuses, (std::vector<Status>{Status::kDone, Status::kDone, Status::kDone}))
        << key;
    EXPECT_EQ(out.stored_name, "member.txt");
  }
}

// Through the pipeline, a restore alone gives what it gives on one thread.
TEST(ConcurrentCodecs, ThePipelineAloneRestoresAsOneThread) {
  const std::string text = Restore(FixtureBytes("legacy/lzw_words_b13.Z"), "").bytes;
  const std::string large = PipelineInput(text);
  const std::string packed = Compress(large, 6, "").bytes;
  ASSERT_GT(packed.size() / 2, engine::kPipelineThreshold);
  const Outcome two = Restore(packed + packed, "", 2);
  EXPECT_TRUE(two.bytes == large + large);
  EXPECT_EQ(two.statuses, Restore(packed + packed, "", 1).statuses);
  const std::string cut = packed.substr(0, packed.size() / 2);
  EXPECT_EQ(Restore(cut, "", 2), Restore(cut, "", 1));
  const Outcome full = Restore(packed, "", 2, 300000);
  EXPECT_EQ(full, Restore(packed, "", 1, 300000));
  EXPECT_EQ(full.bytes.size(), 300000u);
  EXPECT_EQ(full.statuses.back(), Status::kWriteFailed);
}

// Runs `job` over a stream on `threads` threads whose abort state (the caller's atomic, as
// the treatment's) is raised from another thread, as a signal handler or a window raises
// it: the caller is held in its `at`-th progress call until the abort is raised, so that it
// lands while the workers or the pipeline's threads run.
Outcome AbortedFromAnotherThread(const std::string& input, unsigned threads, int at,
                                 const std::function<std::vector<Status>(Stream&)>& job) {
  Stream s(input, "");
  s.io.options.threads = threads;
  std::atomic<int> abort_state{0};
  s.io.abort_state = &abort_state;
  std::latch held(1);
  std::latch raised(1);
  int calls = 0;
  s.io.options.progress = [&](std::uint64_t, std::uint64_t, engine::ProgressKind) {
    if (++calls != at) return;
    held.count_down();
    raised.wait();
  };
  std::thread raiser([&] {
    held.wait();
    abort_state.store(engine::IoContext::kStopState);
    raised.count_down();
  });
  const std::vector<Status> statuses = job(s);
  EXPECT_GE(calls, at) << "the job ended before the abort was raised";
  if (calls < at) held.count_down();  // the raiser must not wait for ever
  raiser.join();
  return s.Finish(statuses);
}

TEST(ConcurrentCodecs, AnAbortFromAnotherThreadStopsTheWorkersAndThePipeline) {
  const std::string text = Restore(FixtureBytes("legacy/lzw_words_b13.Z"), "").bytes;
  std::string large;
  while (large.size() < engine::kParallelThreshold + 8 * engine::kParallelBlockSize)
    large += PipelineInput(text);
  const std::string packed = Compress(large, 6, "").bytes;

  // Held after the second block is written, with more blocks queued to the workers.
  const Outcome compressed = AbortedFromAnotherThread(large, 3, 2, [](Stream& s) {
    engine::MemberSettings settings;
    return std::vector<Status>{engine::GzipWriter(s.io).Write(settings)};
  });
  EXPECT_EQ(compressed.statuses, std::vector<Status>{Status::kStopped});
  EXPECT_LT(compressed.bytes.size(), packed.size() / 2);

  // Held at the fifth fill, the member under way, its reader and writer running.
  const Outcome restored = AbortedFromAnotherThread(packed, 2, 5, [](Stream& s) {
    engine::GzipReader reader(s.io);
    const engine::RestorePipeline pipeline(s.io);
    std::vector<Status> statuses{reader.ReadHeader()};
    if (statuses.back() == Status::kDone) statuses.push_back(reader.RestoreMember());
    return statuses;
  });
  EXPECT_EQ(restored.statuses, (std::vector<Status>{Status::kDone, Status::kStopped}));
  EXPECT_LT(restored.bytes.size(), large.size());
}

}  // namespace

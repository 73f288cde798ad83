#include "archives/zip/zip_extract_pipeline.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <system_error>
#include <utility>

#include "archives/common/archive_input.h"
#include "archives/zip/zip_fields.h"
#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_output.h"
#include "engine/inflate.h"
#include "engine/io.h"
#include "platform/files.h"
#include "platform/host.h"

namespace zip {
namespace {

constexpr std::uint8_t kStored = 0;
constexpr std::uint8_t kDeflated = 8;
// Members handed over and not yet told, at most: each holds its target open.
constexpr std::size_t kMostWaiting = 32;
// While the walk waits for a worker it draws the progress bar at each percent the worker
// reads, and at least this often.
constexpr std::chrono::milliseconds kProgressPeriod{100};

std::uint64_t PercentOf(std::uint64_t done, std::uint64_t total) {
  return total == 0 ? 0 : done / (total / 100 + 1);
}

// What a worker's engine says, kept to be told by the walk in the members' order.
class KeptReports final : public engine::Events {
 public:
  void Report(engine::IoContext&, engine::Status status) override { statuses.push_back(status); }
  std::optional<std::string> AskKey() override { return std::nullopt; }
  void StoredName(const std::string&) override {}
  std::vector<engine::Status> statuses;
};

}  // namespace

struct ExtractPipeline::Job {
  Member member;
  std::string target;
  int fd = -1;
  std::int64_t seconds = -1;
  archives::ExtractReport report_before;  // the walk's counts when it was handed over
  std::uint64_t progress_total = 0;       // what the walk draws its bytes read against
  std::atomic<std::uint64_t> bytes_read{0};
  // What the worker found.
  std::vector<engine::Status> statuses;
  bool stopped = false;
  bool disk_full = false;
  std::uint32_t crc = 0;
  std::uint64_t produced = 0;
  bool done = false;  // guarded by the mutex
};

struct ExtractPipeline::Entry {
  std::unique_ptr<Job> job;   // a member handed over, or
  archives::Problem problem;  // a report of the walk
};

namespace {

// One worker's engine over its own descriptor of the archive.
struct Decoder {
  // `progress_made` wakes the walk when it waits for this decoder's job.
  Decoder(int fd, std::condition_variable& progress_made) : file(fd), source(file) {
    io.source = &source;
    io.sink = &sink;
    io.events = &reports;
    io.allowance_reset = false;
    io.end_of_input_accepted = true;
    io.options.progress = [this, &progress_made](std::uint64_t done, std::uint64_t,
                                                 engine::ProgressKind) {
      if (current == nullptr) return;
      const std::uint64_t before = current->bytes_read.exchange(done, std::memory_order_relaxed);
      if (PercentOf(before, current->progress_total) != PercentOf(done, current->progress_total))
        progress_made.notify_all();
    };
  }

  void Run(ExtractPipeline::Job& job) {
    current = &job;
    const Member& m = job.member;
    reports.statuses.clear();
    io.ResetCounters();
    io.disk_full = false;
    io.ClearStop();
    io.read_allowance = m.compressed_size;
    file.Seek(m.data_offset, SEEK_SET);
    sink.fd = job.fd;
    StartMemberOutput(io);
    if (m.method == kStored) {
      CopyStored(io, m.uncompressed_size);
    } else {
      // A damaged stream keeps what was flushed; the CRC-32 check reports it.
      engine::Inflater(io).Run();
    }
    FlushMemberOutput(io);
    files::Close(job.fd);
    sink.fd = -1;
    job.fd = -1;
    job.statuses = reports.statuses;
    job.stopped = io.Stopped();
    job.disk_full = io.disk_full;
    job.crc = MemberCrc(io);
    job.produced = MemberBytesProduced(io);
    if (!job.disk_full) ApplyUnixMode(job.target, m, true);
    if (!job.disk_full && job.seconds != -1) {
      host::SetFileTimes(job.target, job.seconds, job.seconds);
      host::FixCreationTime(job.target);
    }
    current = nullptr;
  }

  engine::IoContext io;
  ExtractPipeline::Job* current = nullptr;  // the job decoding, whose bytes read it keeps
  archives::FileInput file;
  ArchiveSource source;
  engine::FileSink sink;
  KeptReports reports;
};

}  // namespace

ExtractPipeline::ExtractPipeline(const std::string& path, unsigned workers) {
  // Read before any worker runs: reading the mask sets it for a moment.
  files::CreationMask();
  for (unsigned i = 0; i < workers; ++i) {
    const int fd = files::OpenRead(path);
    if (fd < 0) break;
    descriptors_.push_back(fd);
    try {
      workers_.emplace_back(&ExtractPipeline::WorkerLoop, this, fd);
    } catch (const std::system_error&) {
      break;  // fewer workers
    }
  }
}

ExtractPipeline::~ExtractPipeline() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    for (Job* job : queue_) files::Close(job->fd);
    queue_.clear();
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  for (const int fd : descriptors_) files::Close(fd);
}

bool ExtractPipeline::Takes(const Member& m) const {
  return !workers_.empty() && (m.method == kStored || m.method == kDeflated) &&
         (m.flags & kFlagEnciphered) == 0 && m.compressed_size > 0;
}

void ExtractPipeline::WorkerLoop(int fd) {
  const auto decoder = std::make_unique<Decoder>(fd, job_done_);
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = queue_.front();
      queue_.pop_front();
    }
    decoder->Run(*job);
    {
      const std::lock_guard lock(mutex_);
      job->done = true;
    }
    job_done_.notify_all();
  }
}

bool ExtractPipeline::Hand(ZipWalk& walk, const Member& m, const std::string& target, int fd,
                           std::int64_t seconds) {
  auto job = std::make_unique<Job>();
  job->member = m;
  job->target = target;
  job->fd = fd;
  job->seconds = seconds;
  job->report_before = walk.report;
  job->progress_total = walk.engine.io.input_size;
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(job.get());
  }
  work_ready_.notify_one();
  waiting_.push_back(Entry{std::move(job), {}});
  if (!Settle(walk, false)) return false;
  while (waiting_.size() > kMostWaiting) {
    AwaitDone(walk, *waiting_.front().job);
    if (!TellFirst(walk)) return false;
  }
  return true;
}

void ExtractPipeline::Report(ZipWalk& walk, const archives::Problem& problem) {
  if (waiting_.empty()) {
    walk.events.Report(problem);
  } else {
    waiting_.push_back(Entry{nullptr, problem});
  }
}

bool ExtractPipeline::Settle(ZipWalk& walk, bool all) {
  while (!waiting_.empty()) {
    if (Job* job = waiting_.front().job.get()) {
      {
        const std::lock_guard lock(mutex_);
        if (!job->done && !all) return true;
      }
      AwaitDone(walk, *job);
    }
    if (!TellFirst(walk)) return false;
  }
  return true;
}

// Waits for `job` as the walk would have decoded it itself: its bytes read drawn on the
// progress bar, and the windows served where they need it.
void ExtractPipeline::AwaitDone(ZipWalk& walk, Job& job) {
  engine::IoContext& io = walk.engine.io;
  std::uint64_t drawn = 0;
  const auto moved = [&] {
    return PercentOf(job.bytes_read.load(std::memory_order_relaxed), job.progress_total) !=
           PercentOf(drawn, job.progress_total);
  };
  std::unique_lock lock(mutex_);
  for (;;) {
    job_done_.wait_for(lock, kProgressPeriod, [&] { return job.done || moved(); });
    if (job.done) return;
    lock.unlock();
    drawn = job.bytes_read.load(std::memory_order_relaxed);
    if (io.options.progress)
      io.options.progress(drawn, job.progress_total, engine::ProgressKind::kReading);
    io.Yield();
    lock.lock();
  }
}

// Tells the first entry, which is done: a report as it stands; a member's outcome as the
// walk would have told it had it decoded the member itself.
bool ExtractPipeline::TellFirst(ZipWalk& walk) {
  Entry entry = std::move(waiting_.front());
  waiting_.pop_front();
  if (entry.job == nullptr) {
    walk.events.Report(entry.problem);
    return true;
  }
  const Job& job = *entry.job;
  engine::IoContext& io = walk.engine.io;
  if (!job.statuses.empty()) walk.events.TargetOpened(job.target);
  for (const engine::Status status : job.statuses) io.Report(status);
  if (job.stopped) io.Stop();
  if (job.disk_full) {
    // The walk stops here: this member, cut short, and what the walk did after it go.
    files::Remove(job.target);
    io.disk_full = true;
    walk.report = job.report_before;
    ++walk.report.damaged;
    Discard();
    return false;
  }
  if (job.crc != job.member.crc || job.produced != job.member.uncompressed_size) {
    walk.events.Report({.code = archives::ProblemCode::kZipCrcError, .member = job.member.name});
    ++walk.report.damaged;
  }
  return true;
}

// Drops everything after a member that stopped the walk: the later members' targets go (the
// walk made them new) and their reports are not told.
void ExtractPipeline::Discard() {
  for (Entry& entry : waiting_) {
    Job* job = entry.job.get();
    if (job == nullptr) continue;
    std::unique_lock lock(mutex_);
    bool taken = true;
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (*it != job) continue;
      queue_.erase(it);
      taken = false;
      break;
    }
    if (taken) {
      job_done_.wait(lock, [&] { return job->done; });
    } else {
      files::Close(job->fd);
    }
    lock.unlock();
    files::Remove(job->target);
  }
  waiting_.clear();
}

}  // namespace zip

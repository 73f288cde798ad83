// Extraction on several threads. The walk goes through the members as ever (names, folders,
// questions, the targets created) and hands each stored or deflated member whose target is
// new to a worker, which reads its data through a descriptor of its own, decodes it into the
// target and gives it its date. What the user is told stays in the members' order: the
// walk's own reports wait behind the members handed over before them, and each member's
// outcome (a failed read or write, a CRC error) is told by the walk when every member before
// it is told. While the walk waits for a member, it draws the progress bar from the bytes the
// worker has read, as it would have drawn it decoding the member itself. A full disk stops
// the walk where it would have stopped alone: what was written for later members goes, and
// their reports with it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archives/common/events.h"
#include "archives/common/extract_report.h"
#include "archives/zip/zip_reader.h"
#include "engine/status.h"

namespace zip {

struct ZipWalk;

class ExtractPipeline {
 public:
  // Workers that read the archive at `path`; none when it cannot be opened again (the walk
  // then decodes every member itself).
  ExtractPipeline(const std::string& path, unsigned workers);
  ~ExtractPipeline();
  ExtractPipeline(const ExtractPipeline&) = delete;
  ExtractPipeline& operator=(const ExtractPipeline&) = delete;

  // Whether a worker decodes this member into a new target.
  bool Takes(const Member& m) const;
  // Hands over the member, whose target is open as `fd` (the worker closes it). False when
  // the walk must stop (a member before it filled the disk).
  bool Hand(ZipWalk& walk, const Member& m, const std::string& target, int fd,
            std::int64_t seconds);
  // A report of the walk: told now when nothing waits before it, else after what waits.
  void Report(ZipWalk& walk, const archives::Problem& problem);
  // Tells the outcomes of the members done, in order; with `all`, waits for every one. False
  // when the walk must stop (a full disk, told).
  bool Settle(ZipWalk& walk, bool all);

  struct Job;

 private:
  struct Entry;
  void WorkerLoop(int fd);
  void AwaitDone(ZipWalk& walk, Job& job);
  bool TellFirst(ZipWalk& walk);
  void Discard();

  std::vector<int> descriptors_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;  // also told each percent a worker reads
  std::deque<Job*> queue_;            // jobs no worker has taken yet
  bool closing_ = false;
  std::deque<Entry> waiting_;  // handed over or reported, not yet told, in order
  std::vector<std::thread> workers_;
};

}  // namespace zip

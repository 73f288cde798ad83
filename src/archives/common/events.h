// What a reader asks and reports while it works on an archive. The reader never talks to the
// user itself: the caller hands it one of these for the operation, and the application's own
// implementation turns each question and report into what the user sees.
#pragma once

#include <cstdint>
#include <string>

#include "archives/common/problem.h"

namespace engine {
class IoContext;
}

namespace archives {

enum class ReplaceAnswer { kYes, kNo, kAll, kNone };

class Events {
 public:
  virtual ~Events() = default;
  // `name` (as stored) would replace an existing file while extracting from `archive`.
  virtual ReplaceAnswer AskReplace(const std::string& archive, const std::string& name) = 0;
  // The archive is damaged: true when its content is to be recovered as far as it goes.
  virtual bool AskRecover() = 0;
  virtual void Report(const Problem& problem) = 0;
  // `done` of `total` bytes handled so far; most callers draw it as a percentage.
  virtual void Progress(std::uint64_t done, std::uint64_t total) {
    (void)done;
    (void)total;
  }
  // A reader that decodes through the engine hands over the operation's engine context before
  // it reads: the caller gives it its own reports, abort state and progress.
  virtual void ConnectEngine(engine::IoContext& io) { (void)io; }
  // The archive being read and each target as it is created, so that the caller's reports
  // can name them and a target that a failure abandons can be removed.
  virtual void ArchiveOpened(const std::string& path) { (void)path; }
  virtual void TargetOpened(const std::string& path) { (void)path; }
  // An extraction begins (ARJ): the application clears the log the last one left.
  virtual void ExtractionBegins() {}
};

}  // namespace archives

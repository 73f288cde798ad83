// Events that pass every question and report on to the caller's, and count the reports: a
// command that met any problem did not do all that it was asked.
#pragma once

#include "archives/common/events.h"

namespace archives {

class CountingEvents final : public Events {
 public:
  explicit CountingEvents(Events& inner) : inner_(inner) {}

  int reports() const { return reports_; }

  ReplaceAnswer AskReplace(const std::string& archive, const std::string& name) override {
    return inner_.AskReplace(archive, name);
  }
  bool AskRecover() override { return inner_.AskRecover(); }
  void Report(const Problem& problem) override {
    ++reports_;
    inner_.Report(problem);
  }
  void Progress(std::uint64_t done, std::uint64_t total) override { inner_.Progress(done, total); }
  void ConnectEngine(engine::IoContext& io) override { inner_.ConnectEngine(io); }
  void ArchiveOpened(const std::string& path) override { inner_.ArchiveOpened(path); }
  void TargetOpened(const std::string& path) override { inner_.TargetOpened(path); }
  void ExtractionBegins() override { inner_.ExtractionBegins(); }

 private:
  Events& inner_;
  int reports_ = 0;
};

}  // namespace archives

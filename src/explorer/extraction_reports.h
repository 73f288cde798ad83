// What the engine says while an archive reader decodes members through it (ZIP), turned into
// the explorer's boxes: a read error, a full disk; with the explorer's progress bar and an
// abort state of the extraction's own.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "common/dialogue.h"
#include "engine/io.h"

namespace explorer {

class ExtractionReports final : public engine::Events {
 public:
  explicit ExtractionReports(common::Dialogue& dialogue) : dialogue_(dialogue) {}
  ExtractionReports(const ExtractionReports&) = delete;
  ExtractionReports& operator=(const ExtractionReports&) = delete;

  // Gives the engine context these reports, this abort state and the progress bar.
  void Connect(engine::IoContext& io);
  // The archive read, and the member being written: the boxes name them.
  void ArchiveOpened(const std::string& path) { archive_ = path; }
  void TargetOpened(const std::string& path) { target_ = path; }

  // A request to stop (an interrupt) stops the work this abort state belongs to.
  void TakeInInterrupt();

  void Report(engine::IoContext& io, engine::Status status) override;
  // The readers hand the engine raw streams, which never carry a key question.
  std::optional<std::string> AskKey() override { return std::nullopt; }
  // Nor a stored name: a member is named by its archive.
  void StoredName(const std::string&) override {}

 private:
  void DrawProgress(std::uint64_t done, std::uint64_t total, engine::ProgressKind kind);
  void WriteFailed();
  void Fail() { abort_state_.store(engine::IoContext::kStopState, std::memory_order_relaxed); }

  common::Dialogue& dialogue_;
  std::string archive_;
  std::string target_;
  std::atomic<int> abort_state_{0};
};

}  // namespace explorer

// The explorer's answer to the archive readers: every question and report of a reader becomes
// the box the user has always seen for it.
#pragma once

#include <cstdint>
#include <string>

#include "archives/common/events.h"
#include "common/dialogue.h"
#include "explorer/extraction_reports.h"

namespace explorer {

class ArchiveBoxes final : public archives::Events {
 public:
  archives::ReplaceAnswer AskReplace(const std::string& archive,
                                     const std::string& name) override;
  bool AskRecover() override;
  void Report(const archives::Problem& problem) override;
  void Progress(std::uint64_t done, std::uint64_t total) override;
  // The engine that the ZIP reader decodes through reports to the explorer's own engine
  // events, which name the archive and the member being written.
  void ConnectEngine(engine::IoContext& io) override;
  void ArchiveOpened(const std::string& path) override;
  void TargetOpened(const std::string& path) override;
  void ExtractionBegins() override;

 private:
  common::HostDialogue dialogue_;
  ExtractionReports engine_reports_{dialogue_};
};

}  // namespace explorer

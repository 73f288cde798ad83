// The explorer's answer to the archive readers: every question and report of a reader becomes
// the box the user has always seen for it.
#pragma once

#include <cstdint>
#include <string>

#include <memory>

#include "archives/common/events.h"
#include "common/dialogue.h"

namespace treatment {
class Treatment;
}

namespace explorer {

class ArchiveBoxes final : public archives::Events {
 public:
  ArchiveBoxes();
  ~ArchiveBoxes() override;
  archives::ReplaceAnswer AskReplace(const std::string& archive,
                                     const std::string& name) override;
  bool AskRecover() override;
  void Report(const archives::Problem& problem) override;
  void Progress(std::uint64_t done, std::uint64_t total) override;
  // The engine that the ZIP reader decodes through reports like a restore: it shares the
  // treatment's events, abort state and names of the input (the archive) and of the output
  // (the member being written).
  void ConnectEngine(engine::IoContext& io) override;
  void ArchiveOpened(const std::string& path) override;
  void TargetOpened(const std::string& path) override;
  void ExtractionBegins() override;

 private:
  // The treatment whose boxes the engine's reports become.
  treatment::Treatment& EngineReports();

  common::HostDialogue dialogue_;
  std::unique_ptr<treatment::Treatment> engine_reports_;
};

}  // namespace explorer

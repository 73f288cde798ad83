// The explorer's answer to the archive readers: every question and report of a reader becomes
// the box the user has always seen for it.
#pragma once

#include <cstdint>
#include <string>

#include "archives/common/events.h"

namespace explorer {

class ArchiveBoxes final : public archives::Events {
 public:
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
};

}  // namespace explorer

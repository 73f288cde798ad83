#include "explorer/archive_boxes.h"

#include <string_view>

#include "common/progress.h"
#include "explorer/problem_texts.h"
#include "platform/host.h"
#include "treatment/treatment.h"

namespace explorer {
namespace {

constexpr std::string_view kRecoveryCaption = "Brivana_TAR  corrupted File TAR ";
constexpr std::string_view kRecoveryText =
    " Attention file error  !!\n\n this file contains errors \n do you want to try  \n"
    " to recover his content \n attention : delicate operation  \n with a few chance of "
    "success\n";

}  // namespace

archives::ReplaceAnswer ArchiveBoxes::AskReplace(const std::string& archive,
                                                 const std::string& name) {
  switch (host::AskReplace(archive, name)) {
    case host::ReplaceAnswer::kYes: return archives::ReplaceAnswer::kYes;
    case host::ReplaceAnswer::kAll: return archives::ReplaceAnswer::kAll;
    case host::ReplaceAnswer::kNone: return archives::ReplaceAnswer::kNone;
    case host::ReplaceAnswer::kNo: return archives::ReplaceAnswer::kNo;
  }
  return archives::ReplaceAnswer::kNo;
}

bool ArchiveBoxes::AskRecover() {
  return host::ShowBox(host::Owner::kExplorer, kRecoveryCaption, kRecoveryText,
                       host::kBoxYesNo | host::kBoxIconWarning) == host::kAnswerYes;
}

void ArchiveBoxes::Report(const archives::Problem& problem) {
  const ProblemBox box = ProblemBoxOf(problem);
  host::ShowBox(host::Owner::kExplorer, box.caption, box.text, box.style);
}

ArchiveBoxes::ArchiveBoxes() = default;
ArchiveBoxes::~ArchiveBoxes() = default;

void ArchiveBoxes::Progress(std::uint64_t done, std::uint64_t total) {
  const int percent = common::ProgressPercent(done, total);
  if (percent >= 0) dialogue_.ShowProgress(percent);
}

treatment::Treatment& ArchiveBoxes::EngineReports() {
  if (!engine_reports_)
    engine_reports_ = std::make_unique<treatment::Treatment>(treatment::Options{}, dialogue_);
  return *engine_reports_;
}

void ArchiveBoxes::ConnectEngine(engine::IoContext& io) { EngineReports().ConnectEngine(io); }

void ArchiveBoxes::ArchiveOpened(const std::string& path) {
  EngineReports().state.input_name.Set(path);
}

void ArchiveBoxes::TargetOpened(const std::string& path) {
  EngineReports().state.output_name.Set(path);
}

void ArchiveBoxes::ExtractionBegins() { host::LogClear(); }

}  // namespace explorer

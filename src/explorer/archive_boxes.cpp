/*
 * Turns archive-reader events into host boxes and progress display. Replace questions map the
 * host's answers to the reader's, and problems become boxes built by ProblemBoxOf. Progress goes
 * to a dialogue as a percent, while engine hookup and the opened paths pass to ExtractionReports,
 * which shares that dialogue.
 */
#include "explorer/archive_boxes.h"

#include <string_view>

#include "common/progress.h"
#include "explorer/problem_texts.h"
#include "platform/host.h"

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
  // A host answer outside the four cases counts as No.
  return archives::ReplaceAnswer::kNo;
}

bool ArchiveBoxes::AskRecover() {
  // True only when the user answers Yes in the warning box.
  return host::ShowBox(host::Owner::kExplorer, kRecoveryCaption, kRecoveryText,
                       host::kBoxYesNo | host::kBoxIconWarning) == host::kAnswerYes;
}

void ArchiveBoxes::Report(const archives::Problem& problem) {
  const ProblemBox box = ProblemBoxOf(problem);
  host::ShowBox(host::Owner::kExplorer, box.caption, box.text, box.style);
}

void ArchiveBoxes::Progress(std::uint64_t done, std::uint64_t total) {
  // A reader or writer that reports its own steps stops at the next one after an interrupt.
  engine_reports_.TakeInInterrupt();
  // Only a percent of zero or more reaches the dialogue.
  const int percent = common::ProgressPercent(done, total);
  if (percent >= 0) dialogue_.ShowProgress(percent);
}

void ArchiveBoxes::ConnectEngine(engine::IoContext& io) {
  engine_reports_.Connect(io);
}

void ArchiveBoxes::ArchiveOpened(const std::string& path) {
  engine_reports_.ArchiveOpened(path);
}

void ArchiveBoxes::TargetOpened(const std::string& path) {
  engine_reports_.TargetOpened(path);
}

// Each extraction starts with an empty host log.
void ArchiveBoxes::ExtractionBegins() { host::LogClear(); }

}  // namespace explorer

#include "explorer/archive_boxes.h"

#include <string_view>

#include "platform/host.h"

namespace explorer {
namespace {

constexpr std::string_view kTarErrorCaption = "Brivana_TAR error";
constexpr std::string_view kTarCErrorCaption = "Brivana_TAR c error";
constexpr std::string_view kRecoveryCaption = "Brivana_TAR  corrupted File TAR ";
constexpr std::string_view kRecoveryText =
    " Attention file error  !!\n\n this file contains errors \n do you want to try  \n"
    " to recover his content \n attention : delicate operation  \n with a few chance of "
    "success\n";
constexpr std::string_view kPartEnd = " \n";

std::string_view CaptionOf(archives::ProblemKind kind) {
  switch (kind) {
    case archives::ProblemKind::kTarArchiveFault: return kTarErrorCaption;
    case archives::ProblemKind::kTarSystemFault: return kTarCErrorCaption;
  }
  return kTarErrorCaption;
}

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
  std::string text;
  for (const std::string* part : {&problem.first, &problem.second, &problem.third}) {
    text += *part;
    text += kPartEnd;
  }
  host::ShowBox(host::Owner::kExplorer, CaptionOf(problem.kind), text,
                host::kBoxOk | host::kBoxIconWarning);
}

}  // namespace explorer

#include "explorer/archive_boxes.h"

#include <string_view>

#include "common/progress.h"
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
constexpr std::string_view kArjCaption = "Brivana_ARJ error ";
constexpr std::string_view kZipCaption = "Brivana_ZIP error";
constexpr std::string_view kArjEncryptedText =
    "Encrypted ARJ file \n Brivana cannot decrypt \n   the ARJ type file \n        if you "
    "don't know the ARJ key \nof this file use BreakARJ \n\nTip :\nCrypt your files with "
    "Brivana \nit's more secure !!\n";

// A TAR report's text: each of its three parts ends its own line.
std::string TarText(const archives::Problem& problem) {
  std::string text;
  for (const std::string* part : {&problem.first, &problem.second, &problem.third}) {
    text += *part;
    text += kPartEnd;
  }
  return text;
}

void Show(std::string_view caption, const std::string& text, unsigned style) {
  host::ShowBox(host::Owner::kExplorer, caption, text, style);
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
  switch (problem.kind) {
    case archives::ProblemKind::kTarArchiveFault:
      Show(kTarErrorCaption, TarText(problem), host::kBoxOk | host::kBoxIconWarning);
      return;
    case archives::ProblemKind::kTarSystemFault:
      Show(kTarCErrorCaption, TarText(problem), host::kBoxOk | host::kBoxIconWarning);
      return;
    case archives::ProblemKind::kArjError:
      Show(kArjCaption, problem.first + " \n" + problem.second, host::kBoxOk);
      return;
    case archives::ProblemKind::kArjEncryptedMember:
      Show(kArjCaption, problem.first + '\n' + std::string(kArjEncryptedText),
           host::kBoxOk | host::kBoxIconWarning);
      return;
    case archives::ProblemKind::kZipArchiveFault:
    case archives::ProblemKind::kZipMemberFault:
      Show(kZipCaption, problem.first + '\n' + problem.second,
           host::kBoxOk | host::kBoxIconWarning);
      return;
  }
}

void ArchiveBoxes::Progress(std::uint64_t done, std::uint64_t total) {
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

void ArchiveBoxes::ExtractionBegins() { host::LogClear(); }

}  // namespace explorer

#include "archives/tar/tar_messages.h"

#include <string>

#include "archives/tar/tar_archive.h"
#include "platform/host.h"

namespace tar {
namespace {

constexpr std::string_view kErrorCaption = "Brivana_TAR error";
constexpr std::string_view kCErrorCaption = "Brivana_TAR c error";
constexpr std::string_view kRecoveryCaption = "Brivana_TAR  corrupted File TAR ";
constexpr std::string_view kRecoveryText =
    " Attention file error  !!\n\n this file contains errors \n do you want to try  \n"
    " to recover his content \n attention : delicate operation  \n with a few chance of "
    "success\n";
constexpr std::string_view kPartEnd = " \n";

void ShowPartsBox(std::string_view caption, std::string_view first, std::string_view second,
                  std::string_view third) {
  std::string text;
  for (std::string_view part : {first, second, third}) {
    text += part;
    text += kPartEnd;
  }
  host::ShowBox(host::Owner::kExplorer, caption, text, host::kBoxOk | host::kBoxIconWarning);
}

}  // namespace

void TarErrorBox(std::string_view first, std::string_view second, std::string_view third) {
  ShowPartsBox(kErrorCaption, first, second, third);
}

void TarCErrorBox(std::string_view first, std::string_view second, std::string_view third) {
  ShowPartsBox(kCErrorCaption, first, second, third);
}

bool TarAskRecovery() {
  const int answer = host::ShowBox(host::Owner::kExplorer, kRecoveryCaption, kRecoveryText,
                                   host::kBoxYesNo | host::kBoxIconWarning);
  const bool recover = answer == host::kAnswerYes;
  State().archive_invalid = !recover;
  return recover;
}

}  // namespace tar

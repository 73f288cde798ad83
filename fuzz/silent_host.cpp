// The dialogue of the fuzz targets: nobody is there to answer, so every box gets its safe
// answer (No, Cancel, OK), every prompt is cancelled, and nothing is printed.
#include "platform/host.h"

namespace host {

int SafeAnswer(unsigned style) {
  switch (style & kBoxButtonMask) {
    case kBoxYesNo: return kAnswerNo;
    case kBoxYesNoCancel:
    case kBoxOkCancel: return kAnswerCancel;
    default: return kAnswerOk;
  }
}

int ShowBox(Owner, std::string_view, std::string_view, unsigned style) {
  return SafeAnswer(style);
}

std::optional<std::string> AskKey(std::string_view, std::string_view) { return std::nullopt; }
std::optional<std::string> AskNewKey(std::string_view) { return std::nullopt; }
ReplaceAnswer AskReplace(std::string_view, std::string_view) { return ReplaceAnswer::kNone; }
std::optional<std::string> AskOpenFile(const OpenFileRequest&) { return std::nullopt; }

void LogClear() {}
void LogAdd(std::string_view, LogKind) {}
void LogRedraw() {}
void SetMainTitle(std::string_view) {}
std::string GetMainTitle() { return {}; }
void SetStatusTimer(int) {}
void ShowProgress(int) {}
void HideProgress() {}
void Beep() {}
void PumpMessages() {}

}  // namespace host

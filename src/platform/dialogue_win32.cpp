// The Windows face's dialogue with the user.
#include <windows.h>

#include "platform/host.h"

namespace host {
namespace {

HWND OwnerWindow(Owner) { return nullptr; }

}  // namespace

int SafeAnswer(unsigned style) {
  switch (style & kBoxButtonMask) {
    case kBoxYesNo: return kAnswerNo;
    case kBoxYesNoCancel:
    case kBoxOkCancel: return kAnswerCancel;
    default: return kAnswerOk;
  }
}

int ShowBox(Owner owner, std::string_view caption, std::string_view text, unsigned style) {
  return MessageBoxA(OwnerWindow(owner), std::string(text).c_str(), std::string(caption).c_str(),
                     style);
}

std::optional<std::string> AskKey(std::string_view, std::string_view) { return std::nullopt; }
ReplaceAnswer AskReplace(std::string_view, std::string_view) { return ReplaceAnswer::kNone; }
std::optional<std::string> AskOpenFile(const OpenFileRequest&) { return std::nullopt; }
void LogClear() {}
void LogAdd(std::string_view) {}
void LogRedraw() {}
void SetMainTitle(std::string_view) {}
std::string GetMainTitle() { return {}; }
void SetStatusTimer(int) {}
void ShowProgress(int) {}
void Beep() { MessageBeep(0); }
void PumpMessages() {}

}  // namespace host

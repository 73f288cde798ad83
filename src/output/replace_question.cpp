/*
 * Asks in a Yes/No question box owned by the main window whether the file at path may be replaced;
 * only Yes gives true.
 */
#include "output/replace_question.h"

#include "platform/host.h"

namespace outputs {

bool AskReplace(const std::string& path) {
  return host::ShowBox(host::Owner::kMainWindow, kQuestionCaption, path + kReplaceQuestion,
                       host::kBoxYesNo | host::kBoxIconQuestion) == host::kAnswerYes;
}

}  // namespace outputs

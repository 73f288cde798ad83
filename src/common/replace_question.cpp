/*
 * Asks in a yes/no question box, owned by the main window, whether an existing output file may be
 * replaced.
 */
#include "common/replace_question.h"

namespace common {

bool AskReplace(Dialogue& dialogue, const std::string& path) {
  return dialogue.ShowBox(host::Owner::kMainWindow, kQuestionCaption, path + kReplaceQuestion,
                          host::kBoxYesNo | host::kBoxIconQuestion) == host::kAnswerYes;
}

}  // namespace common

// Whether a member may be written over an existing file: the question, asked through the
// operation's events, and the "all" and "none" answers that settle it for the rest of the
// operation.
#pragma once

#include <string>

#include "archives/common/events.h"

namespace archives {

class ReplaceQuestion {
 public:
  // True when the member is to be written to `target`: nothing but a folder is there, or the
  // user agrees (now or by an earlier "all"). `shown_name` is the member's name in the
  // question.
  bool MayWrite(Events& events, const std::string& archive, const std::string& target,
                const std::string& shown_name);

 private:
  bool replace_all_ = false;
  bool replace_none_ = false;
};

// A target that an earlier extraction left read-only gets its owner's write permission back,
// so that a replace the user agreed to can happen.
void AllowReplacing(const std::string& target);

}  // namespace archives

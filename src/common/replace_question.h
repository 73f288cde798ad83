// The question asked before an output replaces a file that exists: by a compression or a
// restore, and by a split for each of its pieces.
#pragma once

#include <string>

#include "common/dialogue.h"

namespace common {

inline constexpr const char* kQuestionCaption = "Brivana question";
inline constexpr const char* kReplaceQuestion = " : \n This file already exist !\n Replace it ? ";

// Asks whether the file `path` may be replaced; true on Yes.
bool AskReplace(Dialogue& dialogue, const std::string& path);

}  // namespace common

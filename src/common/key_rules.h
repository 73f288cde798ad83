// What makes a typed key acceptable, wherever it is typed: the setup dialog, the key
// dialogs, the console's --key and its prompts. A key that does not fit the cipher's
// 30-byte buffer is refused, never cut: a cut key would let another key with the same
// first characters restore the file.
#pragma once

#include <string_view>

namespace common {

enum class KeyProblem {
  kNone,
  kEmpty,     // the cipher needs at least one byte of key
  kTooLong,   // more than kKeyMax bytes
  kMismatch,  // a new key typed twice, differently
};

KeyProblem CheckKey(std::string_view key);
// A new key, typed twice where it cannot be seen.
KeyProblem CheckNewKey(std::string_view key, std::string_view again);

// The message for a problem (empty for kNone); the one for kTooLong names the limit.
const char* KeyProblemText(KeyProblem problem);

}  // namespace common

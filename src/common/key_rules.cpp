/*
 * Checks a typed key against the length rules and gives each problem's message; CheckNewKey runs
 * CheckKey first, so an empty or too long key is reported before any mismatch.
 */
#include "common/key_rules.h"

#include "common/settings.h"

namespace common {
namespace {

constexpr const char* kEmptyKeyText = "A key needs at least one character.";
constexpr const char* kTooLongKeyText =
    "A key holds at most 29 characters (29 bytes:\na letter outside ASCII takes more than "
    "one).\nThis key is longer: type a shorter one.";
constexpr const char* kMismatchText = "The two keys differ:\ntype the same key twice.";

}  // namespace

KeyProblem CheckKey(std::string_view key) {
  if (key.empty()) return KeyProblem::kEmpty;
  // Counts bytes, not characters: a key of 15 letters that each take two bytes is 30 bytes long
  // and is refused.
  if (key.size() > kKeyMax) return KeyProblem::kTooLong;
  return KeyProblem::kNone;
}

KeyProblem CheckNewKey(std::string_view key, std::string_view again) {
  const KeyProblem problem = CheckKey(key);
  if (problem != KeyProblem::kNone) return problem;
  return key == again ? KeyProblem::kNone : KeyProblem::kMismatch;
}

const char* KeyProblemText(KeyProblem problem) {
  switch (problem) {
    case KeyProblem::kEmpty: return kEmptyKeyText;
    case KeyProblem::kTooLong: return kTooLongKeyText;
    case KeyProblem::kMismatch: return kMismatchText;
    case KeyProblem::kNone: break;
  }
  return "";
}

}  // namespace common

/*
 * Points the platform's temporary-directory variable (TMP on Windows, TMPDIR elsewhere) at a
 * folder for an object's lifetime: the constructor saves the old value before writing the new one,
 * and the destructor writes the saved value back, unsetting the variable if it had none.
 */
#include "temp_override.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testing_support {
namespace {

#ifdef _WIN32
constexpr const char* kTempVariable = "TMP";  // GetTempPathA looks at TMP first

std::optional<std::string> GetVariable() {
  char buffer[MAX_PATH + 1];
  const DWORD n = GetEnvironmentVariableA(kTempVariable, buffer, sizeof buffer);
  // Zero means unset or failed; a count above MAX_PATH is the size the value would need, so an
  // over-long value is treated as unset.
  if (n == 0 || n > MAX_PATH) return std::nullopt;
  return std::string(buffer, n);
}
void SetVariable(const std::optional<std::string>& value) {
  SetEnvironmentVariableA(kTempVariable, value ? value->c_str() : nullptr);
}
#else
constexpr const char* kTempVariable = "TMPDIR";

std::optional<std::string> GetVariable() {
  const char* value = std::getenv(kTempVariable);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}
void SetVariable(const std::optional<std::string>& value) {
  if (value)
    ::setenv(kTempVariable, value->c_str(), 1);
  else
    ::unsetenv(kTempVariable);
}
#endif

}  // namespace

TempDirectoryOverride::TempDirectoryOverride(const std::string& folder) : saved_(GetVariable()) {
  SetVariable(folder);
}

TempDirectoryOverride::~TempDirectoryOverride() { SetVariable(saved_); }

}  // namespace testing_support

/*
 * Wraps a path in quotes so that it reaches a started program as one argument.
 */
#include "platform/command_line.h"

namespace command_line {

std::string QuotedForWindows(const std::string& path) {
  return "\"" + path + "\"";
}

std::string QuotedForShell(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      // A quote ends the quoting, goes in escaped, then quoting resumes: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace command_line

// Paths as the arguments of a started program's command line. Both rules are portable, so
// that each is tested on every platform; the host picks the one its StartProgram needs.
#pragma once

#include <string>

namespace command_line {

// Between double quotes, so that a program which takes its command line whole (ours, a
// viewer) gets the path with its blanks and one that splits at blanks gets it as one word.
// A Windows name never holds a double quote.
std::string QuotedForWindows(const std::string& path);

// Between single quotes for the POSIX shell, each quote inside closed, escaped and reopened,
// so that a name taken from a file never runs as a command.
std::string QuotedForShell(const std::string& path);

}  // namespace command_line

// The console explorer: the explorer's model and commands driven by typed commands, one per
// line, from a terminal or a script.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace explorer {

inline constexpr const char* kCreateMarker = "/TARFileName0025/";

// Runs the explorer on `argument` (an archive path, or the marker that asks for one first).
// Returns 0 when it ended with quit or end of input, 1 when no archive could be opened.
int RunConsoleExplorer(const std::string& argument, std::istream& in, std::ostream& out,
                       bool interactive);

// Lists an archive as `brivana -l` does: the listing lines, then the totals. 0 done, 1 when
// the file is no archive or its engine reported a problem.
int ConsoleListArchive(const std::string& path, std::ostream& out);

// Extracts an archive (all members, or the named ones) into `destination` as `brivana -x`,
// keeping the members' directories; the destination is created when missing. 0 done, 1 when
// something was reported or a named member is not in the archive.
int ConsoleExtractArchive(const std::string& path, const std::string& destination,
                          const std::vector<std::string>& members);

// `-l ARCHIVE` or `-x ARCHIVE [-C DIR] [MEMBER...]` (the words after the program name), for
// every archive kind. 0 done, 1 failed, 2 wrong usage (the usage goes to stderr).
int RunListOrExtractCommand(const std::vector<std::string>& args, std::ostream& out);

}  // namespace explorer

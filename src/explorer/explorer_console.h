// The console explorer: the explorer's model and commands driven by typed commands, one per
// line, from a terminal or a script.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "common/settings.h"

namespace explorer {

inline constexpr const char* kCreateMarker = "/TARFileName0025/";
// Said on standard error of an archive named on the command line that is not there.
inline constexpr const char* kNoSuchArchive = "brivana: %s: no such file\n";

// Runs the explorer on `argument` (an archive path, or the marker that asks for one first).
// Returns 0 when it ended with quit or end of input, 1 when no archive could be opened.
int RunConsoleExplorer(const common::Settings& settings, const std::string& argument,
                       std::istream& in, std::ostream& out, bool interactive);

// Lists an archive as `brivana -l` does: the listing lines, then the totals. 0 done, 1 when
// the file does not exist, is no archive, or its engine reported a problem.
int ConsoleListArchive(const common::Settings& settings, const std::string& path,
                       std::ostream& out);

// Extracts an archive (all members, or the named ones) into `destination` as `brivana -x`,
// keeping the members' directories; the destination is created when missing. 0 done, 1 when
// something was reported or a named member is not in the archive.
int ConsoleExtractArchive(const common::Settings& settings, const std::string& path,
                          const std::string& destination, const std::vector<std::string>& members);

// Tests an archive as `brivana -t` does: every member read and checked, nothing written;
// each problem is told as its box (naming the member), then a line that counts the members
// damaged. 0 when every member is sound, 1 otherwise.
int ConsoleTestArchive(const common::Settings& settings, const std::string& path);

}  // namespace explorer

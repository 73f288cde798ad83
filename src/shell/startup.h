// The start-up's decision of the process's role, made before any window exists.
#pragma once

#include <string>

namespace shell {

// The explorer's request to create or open an archive, passed as the whole command line.
inline constexpr const char* kExplorerRequest = "/TARFileName0025/";

enum class Role {
  kDropZone,        // no drop zone runs: this process becomes it
  kAlreadyRunning,  // one runs and there is nothing to hand over: tell the user
  kForwarder,       // one runs: hand the path over to it and end
  kExplorer,        // one runs and the path is an archive: browse it in this process
};

// The command line as one path: blanks around it and one pair of enclosing quotes go (a
// path never holds a quote), blanks inside stay.
std::string CommandLinePath(const std::string& command_line);

// The explorer request, a file whose first bytes say ZIP or ARJ, or a name ending in
// ".tgz", ".zip", ".arj" or ".tar" (the extension is lower-cased in place).
bool IsArchiveCommandLine(std::string& path);

Role DecideRole(bool drop_zone_running, std::string& path);

}  // namespace shell

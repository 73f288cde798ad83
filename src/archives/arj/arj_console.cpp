/*
 * Implements the console's -l and -x commands over the ARJ reader, with the option parsing and the
 * exit statuses. Options go into the shared walk state after ResetArjState, then the listing or
 * the extraction runs. A probe helper answers whether a file holds an ARJ archive using the same
 * walk.
 */
#include "archives/arj/arj_console.h"

#include <cstdio>

#include "archives/arj/arj.h"
#include "archives/arj/arj_walk.h"
#include "platform/files.h"

namespace arj {
namespace {

constexpr const char* kUsage =
    "Usage: brivana -l ARCHIVE.arj\n"
    "       brivana -x ARCHIVE.arj [-C DIR] [MEMBER...]\n";

int ListToStdout(const std::string& archive) {
  std::vector<std::string> entries;
  const int result = ListArjArchive(archive, entries);
  for (const std::string& line : entries) std::printf("%s\n", line.c_str());
  if (result >= 0) {
    std::printf("%u member(s), %u bytes, %u bytes compressed\n", state.member_count,
                state.total_uncompressed, state.total_compressed);
  }
  // Exit status 1 covers both reported errors and a file that is not ARJ.
  return result == 0 ? 0 : 1;
}

int Extract(const std::string& archive, const std::vector<std::string>& members) {
  // With no members named, the whole archive is extracted in one call.
  if (members.empty()) return ExtractArjArchive(archive);
  int status = 0;
  for (const std::string& member : members) {
    // Each member is extracted in its own walk, and a member that is not found sets the status to
    // 1 even when the call returned success.
    if (ExtractArjMember(archive, member) != 0) status = 1;
    if (!state.wanted_found) {
      std::fprintf(stderr, "brivana: %s: no such member in %s\n", member.c_str(), archive.c_str());
      status = 1;
    }
  }
  return status;
}

}  // namespace

bool IsArjArchive(const std::string& path) {
  if (!files::Exists(path) || files::IsDirectory(path)) return false;
  // The state is reset on both sides of the probe so its probe flag does not leak into a later
  // command.
  ResetArjState();
  state.probe = true;
  const bool found = BeginArjWalk(path);
  EndArjWalk();
  ResetArjState();
  return found;
}

int RunArjConsole(const std::vector<std::string>& args) {
  // Exit status 2 marks bad usage: a missing archive or an unknown command.
  if (args.size() < 2 || (args[0] != "-l" && args[0] != "-x")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  ResetArjState();
  if (args[0] == "-l") {
    if (args.size() != 2) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    return ListToStdout(args[1]);
  }
  std::vector<std::string> members;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "-C") {
      // "-C" needs a following word; a trailing "-C" is bad usage.
      if (i + 1 == args.size()) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      state.destination = args[++i];
    } else {
      members.push_back(args[i]);
    }
  }
  // A missing destination folder is created once here, before any extraction.
  if (!state.destination.empty() && !files::IsDirectory(state.destination) &&
      !files::MakeDirectory(state.destination)) {
    std::fprintf(stderr, "brivana: cannot create %s\n", state.destination.c_str());
    return 1;
  }
  state.extract_keep_directories = true;
  return Extract(args[1], members);
}

}  // namespace arj

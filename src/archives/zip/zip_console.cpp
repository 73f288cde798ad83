/*
 * Parses the ZIP reader's console arguments and runs a listing or an extraction through the
 * reader's shared state, which RunZipConsoleCommand resets first. IsZipConsoleCommand accepts "-l"
 * or "-x" with an archive whose extension is .zip or .exe or whose contents classify as ZIP.
 * Extract takes "-C DIR" as the destination and every other argument as a member name.
 */
#include "archives/zip/zip_console.h"

#include <cstdio>

#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_reader.h"
#include "treatment/classify.h"

namespace zip {
namespace {

constexpr const char* kUsage =
    "Usage: brivana -l ARCHIVE.zip\n"
    "       brivana -x ARCHIVE.zip [-C DIR] [MEMBER...]\n";

int List(const std::string& archive) {
  std::vector<std::string> lines;
  const int result = ListZipArchive(archive, lines);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  // Any non-zero result of the listing becomes exit status 1; the lines gathered are printed
  // either way.
  return result == 0 ? 0 : 1;
}

int Extract(const std::vector<std::string>& args) {
  const std::string& archive = args[1];
  std::vector<std::string> members;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "-C") {
      // "-C" given as the last argument has no directory, which is bad usage with status 2.
      if (i + 1 >= args.size()) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      zip_reader.destination = args[++i];
    } else {
      members.push_back(args[i]);
    }
  }
  // The progress of an extraction of all members is measured against the listed total.
  std::vector<std::string> lines;
  if (ListZipArchive(archive, lines) != 0) return 1;
  int result = 0;
  // With no names the whole archive is extracted. Otherwise each member's result is OR-ed in, so
  // any failing member makes the status 1.
  if (members.empty()) result = ExtractZipArchive(archive);
  for (const std::string& member : members) result |= ExtractZipMember(archive, member);
  return result == 0 ? 0 : 1;
}

}  // namespace

bool IsZipConsoleCommand(const std::vector<std::string>& args) {
  // Checking the size first lets callers rely on args[1] existing once this returns true.
  if (args.size() < 2 || (args[0] != "-l" && args[0] != "-x")) return false;
  const std::string extension = LowerExtension(args[1]);
  return extension == ".zip" || extension == ".exe" ||
         treatment::ClassifyByMagic(args[1]) == ".zip";
}

int RunZipConsoleCommand(const std::vector<std::string>& args) {
  ResetZipReader();
  if (args[0] == "-l") {
    // "-l" takes exactly the archive, with nothing after it.
    if (args.size() != 2) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    return List(args[1]);
  }
  return Extract(args);
}

}  // namespace zip

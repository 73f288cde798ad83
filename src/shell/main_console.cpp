// The console face: `brivana [options] PATH...` treats each path as one dropped item.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archives/arj/arj_console.h"
#include "platform/dialogue_console.h"
#include "shell/configuration.h"
#include "shell/settings.h"
#include "split/split.h"
#include "split/split_console.h"

namespace {

constexpr const char* kUsage =
    "Usage: brivana [options] PATH...\n"
    "Compresses each file into a gzip-format file, or restores a compressed file\n"
    "(gzip, LZW .Z, pack, LZH), as if it had been dropped on the drop zone.\n"
    "\n"
    "  --split SIZE_KB FILE  cut FILE into SIZE_KB Kb pieces FILE1.spt, FILE2.spt, ...\n"
    "                   (-k keeps FILE, the default; --delete-input deletes it)\n"
    "  -l ARCHIVE       list the members of an archive\n"
    "  -x ARCHIVE [-C DIR] [MEMBER...]\n"
    "                   extract an archive, or the named members, into DIR\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n";

void PrintVersion() { std::printf("brivana %s\n", BRIVANA_VERSION); }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (split_console::WantsSplit(args)) return split_console::RunSplitCommand(args);
  const bool archive_command = !args.empty() && (args[0] == "-l" || args[0] == "-x");
  std::vector<std::string> paths;
  for (int i = 1; i < argc && !archive_command; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "-V" || arg == "--version") {
      PrintVersion();
      return 0;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "brivana: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
    paths.push_back(arg);
  }

  shell::ResetSettings();
  shell::ReadConfiguration();
  auto& options = dialogue_console::CurrentOptions();
  options.interactive = ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO);
  options.progress = ::isatty(STDERR_FILENO);
  split::Current().look_beside_first_piece = !options.interactive;

  if (archive_command) {
    if (args.size() >= 2 && arj::IsArjArchive(args[1])) return arj::RunArjConsole(args);
    std::fprintf(stderr, "brivana: %s: not an archive this program reads\n",
                 args.size() >= 2 ? args[1].c_str() : "");
    return args.size() >= 2 ? 1 : 2;
  }

  if (paths.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::fprintf(stderr, "brivana: treating files is not built yet\n");
  return 1;
}

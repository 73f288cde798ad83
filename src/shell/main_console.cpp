// The console face: `brivana [options] PATH...` treats each path as one dropped item.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archives/tar/tar_console.h"
#include "platform/dialogue_console.h"
#include "shell/configuration.h"
#include "shell/settings.h"

namespace {

constexpr const char* kUsage =
    "Usage: brivana [options] PATH...\n"
    "Compresses each file into a gzip-format file, or restores a compressed file\n"
    "(gzip, LZW .Z, pack, LZH), as if it had been dropped on the drop zone.\n"
    "\n"
    "  -l ARCHIVE                          list a TAR archive\n"
    "  -x ARCHIVE [-C DIR] [MEMBER...]     extract a TAR archive (or the named members)\n"
    "  --add ARCHIVE PATH...               add files or directory trees to a TAR archive\n"
    "  --delete ARCHIVE MEMBER             delete a member from a TAR archive\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n";

void PrintVersion() { std::printf("brivana %s\n", BRIVANA_VERSION); }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  shell::ResetSettings();
  shell::ReadConfiguration();
  auto& options = dialogue_console::CurrentOptions();
  options.interactive = ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO);
  options.progress = ::isatty(STDERR_FILENO);
  if (const int rc = tar::TarConsoleCommand(args); rc != tar::kNotTarCommand) return rc;

  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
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

  if (paths.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::fprintf(stderr, "brivana: treating files is not built yet\n");
  return 1;
}

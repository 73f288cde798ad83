// The console face: `brivana [options] PATH...` treats each path as one dropped item.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "archives/tar/tar_console.h"
#include "explorer/archive_boxes.h"
#include "explorer/explorer_console.h"
#include "platform/dialogue_console.h"
#include "shell/configuration.h"
#include "shell/console_options.h"
#include "shell/settings.h"
#include "split/split.h"
#include "split/split_console.h"
#include "treatment/classify.h"
#include "treatment/driver.h"
#include "treatment/state.h"

namespace {

constexpr int kExitTreated = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

constexpr const char* kUsage =
    "Usage: brivana [options] PATH...\n"
    "Compresses each file into a gzip-format file, or restores a compressed file\n"
    "(gzip, LZW .Z, pack, LZH), as if it had been dropped on the drop zone.\n"
    "\n"
    "  -1 ... -9         compression level (default from the configuration, 6)\n"
    "  -c, --compress    always compress\n"
    "  -d, --decompress  always restore\n"
    "  -k, --keep        keep the input files\n"
    "  -C, --dest DIR    write the outputs into DIR\n"
    "      --tree        copy the input's directory tree under DIR\n"
    "  -e, --encrypt     encipher the compressed files with a key: --key's, or one\n"
    "                    asked twice on the terminal (a key is not shown as typed)\n"
    "      --key TEXT    the key to encipher with, and to restore with (at most 29\n"
    "                    characters)\n"
    "  -p, --processes N compress on N threads (default: one per processor; 1 writes\n"
    "                    the single stream of earlier versions)\n"
    "  -y, --yes         answer Yes to every question when there is no terminal\n"
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n"
    "\n"
    "Archives:\n"
    "  -l ARCHIVE        list the members of an archive\n"
    "  -x ARCHIVE [-C DIR] [MEMBER...]\n"
    "                    extract an archive, or the named members, into DIR\n"
    "  --add ARCHIVE PATH...  add files or directory trees to a TAR archive\n"
    "                    (created when it does not exist)\n"
    "  --delete ARCHIVE MEMBER  delete a member from a TAR archive\n"
    "\n"
    "Split files:\n"
    "  --split SIZE_KB FILE  cut FILE into SIZE_KB Kb pieces FILE1.spt, FILE2.spt, ...\n"
    "                    (-k keeps FILE, the default; --delete-input deletes it)\n"
    "\n"
    "Exit status: 0 when every item was treated, 1 when an error stopped one.\n";

void PrintVersion() { std::printf("brivana %s\n", BRIVANA_VERSION); }

bool explorer_failed = false;

bool OnTerminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO); }

bool IsArchiveCommand(const std::vector<std::string>& args) {
  return !args.empty() &&
         (args[0] == "-l" || args[0] == "-x" || args[0] == "--add" || args[0] == "--delete");
}

// -l and -x go through the explorer's model for every kind; --add and --delete change TAR
// archives.
int RunArchiveCommand(const std::vector<std::string>& args) {
  shell::ResetSettings();
  shell::ReadConfiguration();
  dialogue_console::CurrentOptions().interactive = OnTerminal();
  if (args[0] == "-l" || args[0] == "-x") return explorer::RunListOrExtractCommand(args, std::cout);
  explorer::ArchiveBoxes boxes;
  if (const int rc = tar::TarConsoleCommand(args, boxes); rc != tar::kNotTarCommand) return rc;
  std::fprintf(stderr, "brivana: %s: not an archive this program reads\n",
               args.size() >= 2 ? args[1].c_str() : "");
  return args.size() >= 2 ? kExitFailed : kExitUsage;
}

// On the console the explorer runs in this process, on this terminal (or on the commands
// that stdin brings).
int RunExplorerHere(const std::string& path) {
  explorer_failed = explorer::RunConsoleExplorer(path, std::cin, std::cout, OnTerminal()) != 0;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (split_console::WantsSplit(args)) return split_console::RunSplitCommand(args);
  if (IsArchiveCommand(args)) return RunArchiveCommand(args);

  shell::ConsoleOptions options;
  std::string error;
  if (!shell::ParseConsoleOptions(args, options, error)) {
    std::fprintf(stderr, "brivana: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return kExitTreated;
  }
  if (options.version) {
    PrintVersion();
    return kExitTreated;
  }
  if (options.paths.empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }

  shell::ResetSettings();
  shell::ReadConfiguration();
  shell::ApplyConsoleOptions(options);
  auto& dialogue = dialogue_console::CurrentOptions();
  dialogue.interactive = OnTerminal();
  dialogue.progress = ::isatty(STDERR_FILENO);
  dialogue.assume_yes = options.assume_yes;
  dialogue.key = options.key;
  split::Current().look_beside_first_piece = !dialogue.interactive;
  if (options.encrypt && !options.key && !dialogue.interactive) {
    std::fputs("brivana: -e needs a key: give it with --key TEXT (there is no terminal to ask "
               "it on)\n",
               stderr);
    return kExitFailed;
  }

  treatment::ResetTreatmentState();
  treatment::ResetDriver();
  treatment::driver.open_in_explorer = RunExplorerHere;
  bool failed = false;
  for (std::string path : options.paths) {
    if (treatment::interrupted) break;
    treatment::DispatchDroppedPath(path);
    if (treatment::driver.any_error || explorer_failed) failed = true;
  }
  if (treatment::interrupted) return kExitInterrupted;
  return failed ? kExitFailed : kExitTreated;
}

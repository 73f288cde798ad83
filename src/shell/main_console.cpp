// The console face: `brivana [options] PATH...` treats each path as one dropped item.
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/dialogue.h"
#include "common/settings.h"
#include "explorer/explorer_console.h"
#include "platform/dialogue_console.h"
#include "platform/interrupt.h"
#include "shell/configuration.h"
#include "shell/console_commands.h"
#include "shell/console_options.h"
#include "treatment/drop.h"

namespace {

constexpr int kExitTreated = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSignalBase = 128;  // as shells report a program ended by a signal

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
    "                    extract an archive, or the named members (a folder with\n"
    "                    all it holds), into DIR\n"
    "  --add ARCHIVE PATH...  add files or directory trees to a TAR or ZIP archive\n"
    "                    (created when it does not exist); in a ZIP archive a member\n"
    "                    of the same name is replaced, at the level -1 ... -9 on\n"
    "                    the threads of -p N\n"
    "  --delete ARCHIVE MEMBER...  delete members from a TAR or ZIP archive\n"
    "\n"
    "Split files:\n"
    "  --split SIZE_KB FILE  cut FILE into SIZE_KB Kb pieces FILE1.spt, FILE2.spt, ...\n"
    "                    (-k keeps FILE, the default; --delete-input deletes it)\n"
    "\n"
    "Options may come before or after the command and its operands; a name that\n"
    "starts with '-' goes after \"--\".\n"
    "\n"
    "Exit status: 0 when every item was treated, 1 when an error stopped one or one\n"
    "was left as it was (a replacement declined), 128 + N when signal N stopped it.\n";

void PrintVersion() { std::printf("brivana %s\n", BRIVANA_VERSION); }

bool OnTerminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO); }

// The dialogue of every command: questions on a terminal, or the safe answer (Yes with -y).
void SetUpDialogue(const shell::ConsoleOptions& options) {
  auto& dialogue = dialogue_console::CurrentOptions();
  dialogue.interactive = OnTerminal();
  dialogue.progress = ::isatty(STDERR_FILENO);
  dialogue.assume_yes = options.assume_yes;
  dialogue.key = options.key;
}

// Treats the paths as the items of one drop; on the console an archive opens in the explorer
// in this process, on this terminal (or on the commands that stdin brings). True when every
// item was treated.
bool TreatPaths(const std::vector<std::string>& paths, const common::Settings& settings) {
  common::HostDialogue dialogue;
  bool explorer_failed = false;
  treatment::DropFace face;
  face.open_archive = [&](const std::string& path) {
    if (explorer::RunConsoleExplorer(settings, path, std::cin, std::cout, OnTerminal()) != 0)
      explorer_failed = true;
    return 1;
  };
  face.unattended = !dialogue_console::CurrentOptions().interactive;
  treatment::Drop drop(settings, dialogue, face);
  std::vector<std::string> items = paths;
  drop.DispatchAll(items);
  return !drop.failed() && !explorer_failed;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // The workers of a drop allocate per file, not per byte: one arena serves them all without
  // contention, where an arena per thread would each keep what it freed.
  ::mallopt(M_ARENA_MAX, 1);
#endif
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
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
  if (options.command == shell::ConsoleCommand::kTreat && options.paths.empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }

  common::Settings settings = common::StartSettings();
  shell::ReadConfiguration(settings);
  shell::ApplyConsoleOptions(options, settings);
  SetUpDialogue(options);
  if (options.command != shell::ConsoleCommand::kTreat)
    return shell::RunConsoleCommand(options, settings, std::cout);
  if (options.encrypt && !options.key && !dialogue_console::CurrentOptions().interactive) {
    std::fputs("brivana: -e needs a key: give it with --key TEXT (there is no terminal to ask "
               "it on)\n",
               stderr);
    return kExitFailed;
  }
  const bool treated = TreatPaths(options.paths, settings);
  if (const int signal_number = interrupt::Received(); signal_number != 0)
    return kExitSignalBase + signal_number;
  return treated ? kExitTreated : kExitFailed;
}

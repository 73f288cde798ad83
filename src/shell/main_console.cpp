// The console face: `brivana [options] PATH...` treats each path as one dropped item.
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <csignal>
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
#include "shell/console_streams.h"
#include "treatment/drop.h"

namespace {

constexpr int kExitTreated = 0;
constexpr int kExitFailed = 1;
constexpr int kExitSignalBase = 128;  // as shells report a program ended by a signal

constexpr const char* kUsage =
    "Usage: brivana [options] [PATH...]\n"
    "Compresses each file into a gzip-format file, or restores a compressed file\n"
    "(gzip, LZW .Z, pack, LZH, xz, lzma, bzip2, zstd), as if it had been dropped on\n"
    "the drop zone. With no PATH, or the PATH -, reads standard input and writes\n"
    "standard output: it compresses, or restores with -d.\n"
    "\n"
    "  -c, --stdout      write to standard output and keep the input files\n"
    "  -d, --decompress  always restore\n"
    "  -z, --compress    always compress\n"
    "  -t, --test        check each compressed file or archive, writing nothing\n"
    "  -1 ... -9         compression level (default from the configuration, 6)\n"
    "      --fast        the same as -1\n"
    "      --best        the same as -9\n"
    "  -k, --keep        keep the input files\n"
    "  -f, --force       replace outputs without asking; write compressed data to\n"
    "                    a terminal, or read it from one\n"
    "  -q, --quiet       no log lines and no warnings, only the errors\n"
    "  -v, --verbose     with -c, -t and standard input: a line per file on\n"
    "                    standard error\n"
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
    "  -l FILE           list the members of an archive (a compressed one too); for\n"
    "                    a compressed file that holds no archive, its compressed and\n"
    "                    uncompressed sizes, the ratio and the name it restores to\n"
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
    "Short options may be grouped (-dc, -9kv); options may come before or after the\n"
    "command and its operands; a name that starts with '-' goes after \"--\".\n"
    "As a compressor for GNU tar: tar -I brivana, or tar -I 'brivana -p 2'.\n"
    "\n"
    "Exit status: 0 when every item was treated; 1 when an error stopped one, one\n"
    "was left as it was (a replacement declined), a check found damage, or the\n"
    "command line was wrong; 128 + N when signal N stopped it (141: the reader of\n"
    "the output went away).\n";

void PrintVersion() { std::printf("brivana %s\n", BRIVANA_VERSION); }

bool OnTerminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO); }

shell::StandardStreams StandardStreamsNow() {
  shell::StandardStreams streams;
  streams.input_is_terminal = ::isatty(STDIN_FILENO) != 0;
  streams.output_is_terminal = ::isatty(STDOUT_FILENO) != 0;
  return streams;
}

// The dialogue of every command: questions on a terminal, or the safe answer (Yes with -y).
void SetUpDialogue(const shell::ConsoleOptions& options) {
  auto& dialogue = dialogue_console::CurrentOptions();
  dialogue.interactive = OnTerminal();
  dialogue.progress = ::isatty(STDERR_FILENO);
  dialogue.assume_yes = options.assume_yes;
  dialogue.quiet = options.verbosity < 0;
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

// Treats the operands in their order: the runs of paths as the items of one drop each, the
// operand "-" from standard input to standard output.
int TreatOperands(const std::vector<std::string>& operands, const shell::ConsoleOptions& options,
                  const common::Settings& settings) {
  common::HostDialogue dialogue;
  int status = kExitTreated;
  std::vector<std::string> paths;
  const auto treat_paths = [&] {
    if (!paths.empty() && !TreatPaths(paths, settings)) status = kExitFailed;
    paths.clear();
  };
  for (const std::string& operand : operands) {
    if (operand != shell::kStandardStreams) {
      paths.push_back(operand);
      continue;
    }
    treat_paths();
    const int streamed =
        shell::RunStreamOperands({operand}, options, settings, dialogue, StandardStreamsNow());
    if (streamed == shell::kExitPipeClosed) return streamed;
    if (streamed != kExitTreated) status = kExitFailed;
  }
  treat_paths();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // The workers of a drop allocate per file, not per byte: one arena serves them all without
  // contention, where an arena per thread would each keep what it freed. A file's compressor
  // (under 1 MiB) comes from that arena, and what the last file freed stays for the next
  // (up to 4 MiB) rather than going back to the system and faulting in again, page by page,
  // for each of thousands of files.
  ::mallopt(M_ARENA_MAX, 1);
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
  // A reader that goes away is told by a failed write, not by a signal that would end the
  // program with a temporary file left behind.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  shell::ConsoleOptions options;
  std::string error;
  if (!shell::ParseConsoleOptions(args, options, error)) {
    std::fprintf(stderr, "brivana: %s (brivana --help lists the options)\n", error.c_str());
    return kExitFailed;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return kExitTreated;
  }
  if (options.version) {
    PrintVersion();
    return kExitTreated;
  }

  common::Settings settings = common::StartSettings();
  shell::ReadConfiguration(settings);
  shell::ApplyConsoleOptions(options, settings);
  SetUpDialogue(options);
  if (options.command != shell::ConsoleCommand::kTreat &&
      options.command != shell::ConsoleCommand::kTest)
    return shell::RunConsoleCommand(options, settings, std::cout);
  if (options.encrypt && !options.key && !dialogue_console::CurrentOptions().interactive) {
    std::fputs("brivana: -e needs a key: give it with --key TEXT (there is no terminal to ask "
               "it on)\n",
               stderr);
    return kExitFailed;
  }
  std::vector<std::string> operands = options.paths;
  if (operands.empty()) operands.push_back(shell::kStandardStreams);
  // Standard input by any of its names is read as "-": never treated as a file to delete.
  for (std::string& operand : operands) {
    if (operand == "/dev/stdin" || operand == "/dev/fd/0" || operand == "/proc/self/fd/0")
      operand = shell::kStandardStreams;
  }
  int status = kExitTreated;
  if (options.to_stdout || options.command == shell::ConsoleCommand::kTest) {
    common::HostDialogue dialogue;
    status = shell::RunStreamOperands(operands, options, settings, dialogue, StandardStreamsNow());
  } else {
    status = TreatOperands(operands, options, settings);
  }
  // The log's last lines go out: a reader that went away before them ends the program as a
  // closed pipe does.
  if (!std::cout.flush()) interrupt::Request(SIGPIPE);
  if (const int signal_number = interrupt::Received(); signal_number != 0)
    return kExitSignalBase + signal_number;
  return status;
}

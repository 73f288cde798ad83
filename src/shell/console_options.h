// The command line of the console face. Options may stand before or after the command and
// its operands, as in every Unix tool; short options may be grouped ("-dc", "-9kv"), a value
// may follow its option or be joined to it ("-p2", "--processes=2"); "--" ends the options,
// so that a name that starts with '-' can follow it. The operand "-" is standard input.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/settings.h"

namespace shell {

enum class ConsoleCommand {
  kTreat,    // PATH...: each path as if dropped on the drop zone (or to standard output)
  kTest,     // -t PATH...: each file checked, nothing written
  kList,     // -l ARCHIVE
  kExtract,  // -x ARCHIVE [MEMBER...]
  kAdd,      // --add ARCHIVE PATH...
  kDelete,   // --delete ARCHIVE MEMBER...
  kSplit,    // --split SIZE_KB FILE
};

// The operand that names standard input (and, for its output, standard output).
inline constexpr const char* kStandardStreams = "-";

struct ConsoleOptions {
  ConsoleCommand command = ConsoleCommand::kTreat;
  std::string archive;                     // the archive of -l, -x, --add and --delete
  std::string split_size;                  // the size of --split, as typed
  std::optional<int> level;                // -1 .. -9, --fast, --best
  int method_choice = 0;                   // -z: +1, -d: -1
  bool to_stdout = false;                  // -c: outputs to standard output, inputs kept
  bool force = false;                      // -f: replace without asking, write to a terminal
  int verbosity = 0;                       // -q: below 0, -v: above 0
  bool keep = false;                       // -k: inputs are never deleted
  bool delete_input = false;               // --delete-input: a split deletes its source
  std::optional<std::string> destination;  // -C DIR
  bool tree = false;                       // --tree
  bool encrypt = false;                    // -e
  std::optional<std::string> key;          // --key TEXT
  std::optional<int> processes;            // -p N: compression threads
  bool assume_yes = false;                 // -y
  bool help = false;
  bool version = false;
  // The operands: the paths to treat, test or add, the members to extract or delete, the
  // file to split.
  std::vector<std::string> paths;
};

// Parses argv[1..]; on a mistake returns false with one line in `error` that names it.
bool ParseConsoleOptions(const std::vector<std::string>& args, ConsoleOptions& options,
                         std::string& error);

// Puts the options over the settings read from the configuration, for this run only.
void ApplyConsoleOptions(const ConsoleOptions& options, common::Settings& settings);

}  // namespace shell

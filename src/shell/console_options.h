// The command line of the console face. Options may stand before or after the command and
// its operands, as in every Unix tool; "--" ends the options, so that a name that starts with
// '-' can follow it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/settings.h"

namespace shell {

enum class ConsoleCommand {
  kTreat,    // PATH...: each path as if dropped on the drop zone
  kList,     // -l ARCHIVE
  kExtract,  // -x ARCHIVE [MEMBER...]
  kAdd,      // --add ARCHIVE PATH...
  kDelete,   // --delete ARCHIVE MEMBER...
  kSplit,    // --split SIZE_KB FILE
};

struct ConsoleOptions {
  ConsoleCommand command = ConsoleCommand::kTreat;
  std::string archive;                     // the archive of -l, -x, --add and --delete
  std::string split_size;                  // the size of --split, as typed
  std::optional<int> level;                // -1 .. -9
  int method_choice = 0;                   // -c: +1, -d: -1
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
  // The operands: the paths to treat or to add, the members to extract or delete, the file
  // to split.
  std::vector<std::string> paths;
};

// Parses argv[1..]; on a mistake returns false with the reason in `error`.
bool ParseConsoleOptions(const std::vector<std::string>& args, ConsoleOptions& options,
                         std::string& error);

// Puts the options over the settings read from the configuration, for this run only.
void ApplyConsoleOptions(const ConsoleOptions& options, common::Settings& settings);

}  // namespace shell

// The command line of the console face.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shell {

struct ConsoleOptions {
  std::optional<int> level;                // -1 .. -9
  int method_choice = 0;                   // -c: +1, -d: -1
  bool keep = false;                       // -k: inputs are never deleted
  std::optional<std::string> destination;  // -C DIR
  bool tree = false;                       // --tree
  bool encrypt = false;                    // -e
  std::optional<std::string> key;          // --key TEXT
  std::optional<int> processes;            // -p N: compression threads
  bool assume_yes = false;                 // -y
  bool help = false;
  bool version = false;
  std::vector<std::string> paths;
};

// Parses argv[1..]; on a mistake returns false with the reason in `error`.
bool ParseConsoleOptions(const std::vector<std::string>& args, ConsoleOptions& options,
                         std::string& error);

// Puts the options over the settings read from the configuration, for this run only.
void ApplyConsoleOptions(const ConsoleOptions& options);

}  // namespace shell

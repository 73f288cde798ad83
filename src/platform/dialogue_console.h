// Options of the console face's dialogue with the user.
#pragma once

#include <optional>
#include <string>

namespace dialogue_console {

struct Options {
  bool assume_yes = false;            // answer Yes (and All) where nobody can be asked
  std::optional<std::string> key;     // --key: the answer to every key prompt
  // The key typed to encipher the first file; it serves the later paths of the command.
  std::optional<std::string> encipher_key;
  bool interactive = false;           // stdin and stderr are terminals
  bool progress = false;              // draw a progress bar on stderr
  bool quiet = false;                 // -q: no log lines but the problems
};

Options& CurrentOptions();

}  // namespace dialogue_console

// Options of the console face's dialogue with the user.
#pragma once

#include <optional>
#include <string>

namespace dialogue_console {

struct Options {
  bool assume_yes = false;            // answer Yes (and All) where nobody can be asked
  std::optional<std::string> key;     // the answer to the key prompt
  bool interactive = false;           // stdin and stderr are terminals
  bool progress = false;              // draw a progress bar on stderr
};

Options& CurrentOptions();

}  // namespace dialogue_console

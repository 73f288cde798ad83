/*
 * Runs the console's split through SplitGo as a typed size, so the dialog's rule for valid sizes
 * applies, then maps the result to an exit code. The written pieces are logged only after a
 * complete split.
 */
#include "split/split_console.h"

#include <cstdio>

#include "platform/host.h"
#include "split/split.h"

namespace split_console {

int RunSplitCommand(const std::string& size_text, const std::string& file, bool delete_input) {
  split::Choice choice;
  choice.other_size = true;
  choice.delete_input = delete_input;
  const split::Split split = split::SplitGo(choice, file, size_text);
  // SplitGo has already shown the bad-size message, so nothing more is printed.
  if (split.code == split::kSplitBadSize) return 2;
  if (split.code == split::kSplitCannotOpen) {
    std::fprintf(stderr, "brivana: cannot open %s\n", file.c_str());
    return 1;
  }
  // Refused and stopped splits were already shown, and a declined one was the user's answer, so
  // only code 1 is returned.
  if (split.code != split::kSplitDone) return 1;
  for (const std::string& piece : split.pieces_written) host::LogAdd(piece);
  return 0;
}

}  // namespace split_console

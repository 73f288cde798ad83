#include "split/split_console.h"

#include <cstdio>

#include "platform/host.h"
#include "split/split.h"

namespace split_console {

int RunSplitCommand(const std::string& size_text, const std::string& file, bool delete_input) {
  split::State& state = split::Current();
  state.other_size = true;
  state.delete_input = delete_input;
  const int result = split::SplitGo(file, size_text);
  if (result == split::kSplitBadSize) return 2;
  if (result == split::kSplitCannotOpen) {
    std::fprintf(stderr, "brivana: cannot open %s\n", file.c_str());
    return 1;
  }
  if (result != split::kSplitDone) return 1;
  for (const std::string& piece : state.pieces_written) host::LogAdd(piece);
  return 0;
}

}  // namespace split_console

#include "split/split_console.h"

#include <cstdio>

#include "platform/host.h"
#include "split/split.h"

namespace split_console {
namespace {

constexpr const char* kSplitOption = "--split";
constexpr const char* kKeepOption = "-k";
constexpr const char* kDeleteInputOption = "--delete-input";
constexpr const char* kSplitUsage = "Usage: brivana [-k | --delete-input] --split SIZE_KB FILE\n";

}  // namespace

bool WantsSplit(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == kSplitOption) return true;
  }
  return false;
}

int RunSplitCommand(const std::vector<std::string>& args) {
  std::string size_text;
  std::string file;
  bool have_size = false;
  bool delete_input = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == kSplitOption && i + 1 < args.size() && !have_size) {
      size_text = args[++i];
      have_size = true;
    } else if (arg == kKeepOption) {
      delete_input = false;
    } else if (arg == kDeleteInputOption) {
      delete_input = true;
    } else if (!arg.empty() && arg[0] != '-' && file.empty()) {
      file = arg;
    } else {
      std::fputs(kSplitUsage, stderr);
      return 2;
    }
  }
  if (!have_size || file.empty()) {
    std::fputs(kSplitUsage, stderr);
    return 2;
  }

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

// How the treatments of one run work, handed to them by value: the direction, the level, the
// walk, the replacement of existing outputs, where the outputs go and how they are named, the
// cipher and the threads.
#pragma once

#include <string>

#include "common/settings.h"

namespace treatment {

inline constexpr int kModeCompress = 1;
inline constexpr int kModeRestore = 2;

struct Options {
  int mode = kModeCompress;  // the run's direction (a walk decides each file's by its content)
  int method_choice = 0;     // +1 force compression, 0 Automatic, -1 force decompression
  int level = 6;
  bool recursive = true;       // folders are walked
  bool force = false;          // an existing output is replaced without asking
  bool destroy_input = false;  // an input goes once its output is whole
  // Where the outputs go: beside their inputs, into `destination`, or into `destination`
  // under the inputs' own tree.
  enum class Place { kBeside, kDestination, kTreeInDestination };
  Place place = Place::kBeside;
  std::string destination;
  bool long_extension = true;  // ".bvz" appended rather than the 8.3 rule
  bool old_windows = false;    // the oldest platforms: short names, windows served by hand
  // The cipher: enciphering compressed files with `key`, asked first when always_ask_key.
  bool encipher = false;
  std::string key = common::kDefaultKey;
  bool always_ask_key = false;
  unsigned threads = 1;
};

// The options of a run as the drop zone starts it from the settings, with its direction,
// level, recursion and force (1: replace without asking).
Options OptionsOf(const common::Settings& settings, int mode, int level, int recursive, int force);

}  // namespace treatment

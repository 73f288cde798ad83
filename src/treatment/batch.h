// Several files treated at once, each by a treatment of its own, on up to `threads` workers:
// what a drop of many files, or of a folder, runs. A small file takes one worker; a large one
// keeps its block-parallel compression (or its restore pipeline) and takes them all, so that
// never more than `threads` are busy, and its output is the same as when it is treated alone.
// What the files say comes out in their order (turns.h).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/dialogue.h"
#include "treatment/keys.h"
#include "treatment/options.h"
#include "treatment/totals.h"

namespace treatment {

struct BatchFile {
  std::string path;
  // Shared by the files of one dropped item; its threads are set for each file.
  std::shared_ptr<const Options> options;
};

struct BatchResult {
  std::string output_name;
  RunTotals totals;
};

// Treats `files`; `on_turn(index)` runs on the calling thread as each file's lines begin.
// Stops every file when an interrupt is received, and starts none after a file whose run was
// stopped (its key refused).
std::vector<BatchResult> TreatBatch(const std::vector<BatchFile>& files, unsigned threads,
                                    common::Dialogue& dialogue, Keys& keys,
                                    const std::function<void(std::size_t)>& on_turn);

}  // namespace treatment

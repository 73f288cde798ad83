// Several files treated at once, each by a treatment of its own, on up to `threads` workers:
// what a drop of many files, or of a folder, runs. A small file takes one worker; a large one
// keeps its block-parallel compression (or its restore pipeline) and takes them all, so that
// never more than `threads` are busy, and its output is the same as when it is treated alone.
// What the files say comes out in their order (turns.h). The files are drawn one at a time
// and let go once their lines are out, so that what a batch keeps does not grow with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/dialogue.h"
#include "treatment/keys.h"
#include "treatment/options.h"
#include "treatment/totals.h"

namespace treatment {

struct BatchFile {
  std::string path;
  // Shared by the files of one dropped item; its threads are set for each file.
  std::shared_ptr<const Options> options;
  std::size_t item = 0;  // the dropped item it comes from
  std::int64_t size = -1;  // when the walk that found it knows it
};

struct BatchResult {
  std::string output_name;
  RunTotals totals;
};

// What the face's thread is told of each file, in the files' order.
struct BatchReports {
  std::function<void(const BatchFile&)> on_turn;  // as its lines begin
  std::function<void(const BatchFile&, const BatchResult&)> on_done;  // once they are out
};

// Gives the next file to treat, or nothing once every file is drawn; called by one worker
// at a time.
using NextFile = std::function<std::optional<BatchFile>()>;

// Treats the files that `next` gives. Stops every file when an interrupt is received, and
// starts none after a file whose run was stopped (its key refused).
void TreatBatch(const NextFile& next, unsigned threads, common::Dialogue& dialogue, Keys& keys,
                const BatchReports& reports);

}  // namespace treatment

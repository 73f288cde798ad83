// What a run of treatments adds up, and how it ended: kept apart from the treatment so that
// the faces can read it without the engine's headers.
#pragma once

#include <cstdint>

namespace treatment {

struct RunTotals {
  std::uint64_t files_treated = 0;
  std::uint64_t total_in = 0;
  std::uint64_t total_out = 0;
  bool any_error = false;     // an error stopped a file of this run
  bool any_declined = false;  // a file of this run was left alone: its replacement declined
  bool stopped = false;       // the run ended before its next file (no key was given)
};

}  // namespace treatment

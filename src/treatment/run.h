// One run of treatments as the explorer starts it (a compressed archive to restore, a TAR
// archive to compress): the log emptied, the path treated, and the run's summary written.
#pragma once

#include <string>

#include "common/dialogue.h"
#include "treatment/options.h"
#include "treatment/totals.h"

namespace treatment {

struct RunOutcome {
  std::string output_name;  // of the last file treated
  RunTotals totals;
  std::string key;  // the key last given
};

RunOutcome RunTreatment(const Options& options, common::Dialogue& dialogue,
                        const std::string& path);

// The lines that end a run or a drop: the beep, then the rule, the totals and the saving.
void WriteSummary(common::Dialogue& dialogue, const RunTotals& totals);

}  // namespace treatment

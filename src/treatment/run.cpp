#include "treatment/run.h"
#include "treatment/treatment.h"

#include <memory>

#include "platform/host.h"
#include "platform/interrupt.h"

namespace treatment {

void WriteSummary(common::Dialogue& dialogue, const RunTotals& totals) {
  host::Beep();
  for (const std::string& line :
       SummaryLines(totals.files_treated, totals.total_in, totals.total_out))
    dialogue.Log(line);
}

RunOutcome RunTreatment(const Options& options, common::Dialogue& dialogue,
                        const std::string& path) {
  // An interrupt, or a request to end, abandons the file under way, whose abort state takes
  // it in at the engine's next step; the output is removed once the loops have stopped.
  const interrupt::CatchScope catching;
  host::SetStatusTimer(100);
  host::LogClear();
  const auto treatment = std::make_unique<Treatment>(options, dialogue);
  RunOutcome outcome;
  outcome.output_name = treatment->TreatPath(path);
  outcome.totals = treatment->totals();
  outcome.key = treatment->key();
  WriteSummary(dialogue, outcome.totals);
  host::SetStatusTimer(1000);
  return outcome;
}

}  // namespace treatment

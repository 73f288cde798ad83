// The drop zone's handling of dropped items, apart from its window: the guard flags and the
// refusal of a drop that arrives while another is being treated.
#pragma once

#include <string>
#include <vector>

#include "treatment/drop.h"

namespace shell {

// The drop zone window's guard flags (its own state, beside its window procedure).
struct DropZoneState {
  bool drop_in_progress = false;  // a drop or an open-file command is being handled
  bool work_in_progress = false;  // one dropped item is being treated
};

// Shows the work-in-progress box and returns true when a drop must be refused.
bool RefuseDropWhileBusy(const DropZoneState& state);

// The box shown when the window is asked to close while an item is being treated.
void ShowCloseRefused();

// Treats the dropped (or forwarded, or opened) items of `drop` with work_in_progress set.
void TreatDroppedItems(DropZoneState& state, treatment::Drop& drop,
                       std::vector<std::string>& paths);

}  // namespace shell

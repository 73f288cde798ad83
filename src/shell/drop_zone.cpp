/*
 * Shows the work-in-progress boxes and brackets the treatment of one drop with work_in_progress,
 * the flag the window checks before it agrees to close. RefuseDropWhileBusy only reads
 * drop_in_progress; the window code sets and clears that flag around each drop.
 */
#include "shell/drop_zone.h"

#include "platform/host.h"

namespace shell {
namespace {

constexpr const char* kBusyCaption = "Attention !";
constexpr const char* kDropRefused =
    "Brivana message :\nWork in progress !\nWait for the Zip End\nBefore to drop another "
    "files\nThank youTravail en cours !\n";
constexpr const char* kCloseRefused =
    "Brivana message :\nWork in progress !\nWait for the Zip End\nBefore to drop another "
    "files\nThank you";

}  // namespace

bool RefuseDropWhileBusy(const DropZoneState& state) {
  if (!state.drop_in_progress) return false;
  host::ShowBox(host::Owner::kMainWindow, kBusyCaption, kDropRefused, host::kBoxIconWarning);
  return true;
}

void ShowCloseRefused() {
  host::ShowBox(host::Owner::kMainWindow, kBusyCaption, kCloseRefused, host::kBoxIconWarning);
}

void TreatDroppedItems(DropZoneState& state, treatment::Drop& drop,
                       std::vector<std::string>& paths) {
  // For as long as this flag is set, a request to close the window is answered with
  // ShowCloseRefused instead.
  state.work_in_progress = true;
  drop.DispatchAll(paths);
  state.work_in_progress = false;
}

}  // namespace shell

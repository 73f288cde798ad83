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

DropZoneState drop_zone;

void ResetDropZone() { drop_zone = DropZoneState{}; }

bool RefuseDropWhileBusy() {
  if (!drop_zone.drop_in_progress) return false;
  host::ShowBox(host::Owner::kMainWindow, kBusyCaption, kDropRefused, host::kBoxIconWarning);
  return true;
}

void ShowCloseRefused() {
  host::ShowBox(host::Owner::kMainWindow, kBusyCaption, kCloseRefused, host::kBoxIconWarning);
}

int TreatDroppedItem(std::string& path) {
  drop_zone.work_in_progress = true;
  const int result = DispatchItem(path);
  drop_zone.work_in_progress = false;
  return result;
}

}  // namespace shell

// Writing the shell registration into the classes root.
#include <array>

#include "platform/host.h"
#include "shell/gui_win32.h"
#include "shell/registration.h"

namespace shell {
namespace {

constexpr REGSAM kSetValueAndCreateSubKey = 6;

// Returns an empty string if the call fails or the path would not fit. The call returns the needed
// size when the buffer is too small, which the n < size test rejects.
std::string SystemDirectory() {
  std::array<char, MAX_PATH> buffer{};
  const UINT n = GetSystemDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
  return n > 0 && n < buffer.size() ? std::string(buffer.data(), n) : std::string();
}

}  // namespace

void SetClassKeyText(const std::string& key, const std::string& text) {
  HKEY handle = nullptr;
  // The key is created only to make sure it exists and is closed at once. Values are set through a
  // separate open with the access below.
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &handle) == ERROR_SUCCESS) {
    RegCloseKey(handle);
  } else {
    ReportRegistryFailure(RegistryStep::kCreate);
  }
  handle = nullptr;
  // A failed open is reported, and the set step below is then skipped.
  const bool opened = RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, kSetValueAndCreateSubKey,
                                    &handle) == ERROR_SUCCESS;
  if (!opened) ReportRegistryFailure(RegistryStep::kOpen);
  const bool set =
      opened && RegSetValueExA(handle, nullptr, 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
  if (!set) ReportRegistryFailure(RegistryStep::kSet);
  // Only a handle that was actually opened is closed.
  if (opened) RegCloseKey(handle);
}

// Each row is written in turn. A failing row shows its boxes and does not stop the rows after it.
void RegisterShell() {
  for (const ClassKeyRow& row : RegistrationRows(host::ProgramPath(), SystemDirectory())) {
    SetClassKeyText(row.key, row.text);
  }
}

}  // namespace shell

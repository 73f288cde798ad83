// The Windows program's entry point: decides the process's role, reads the configuration,
// registers the shell entries, creates the drop zone and runs its message loop.
#include <windows.h>

#include "platform/host.h"
#include "resources/resource_ids.h"
#include "shell/configuration.h"
#include "platform/drop_block.h"
#include "shell/drop_zone.h"
#include "shell/gui_win32.h"
#include "shell/registration.h"
#include "shell/startup.h"

namespace {

constexpr const char* kRunningCaption = "Brivana Message ";
constexpr const char* kRunningText =
    "Brivana message :\nAnother Brivana session is already running \n\n* Drag the files on his "
    "window\n\n* Or click on the right mouse button \nIn an explorer\n\n* or click on the right "
    "mouse button\non the Brivana icon of the task bar\n\nto treat them .\n";

void TellAboutRunningSession(HWND running) {
  BringWindowToTop(running);
  ShowWindow(running, SW_SHOWNORMAL);
  host::ShowBox(host::Owner::kNone, kRunningCaption, kRunningText, host::kBoxIconStop);
}

// Hands the path to the running drop zone and waits until it has been treated there.
void ForwardToDropZone(HWND running, const std::string& path) {
  std::vector<std::uint8_t> block = host::BuildDropBlock({path});
  COPYDATASTRUCT data{};
  data.dwData = host::kForwardedDropTag;
  data.cbData = static_cast<DWORD>(block.size());
  data.lpData = block.data();
  SendMessageA(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

void ApplyStartValues() {
  common::Settings& settings = gui::windows.settings;
  settings = common::StartSettings();
  shell::ReadConfiguration(settings);
  if (settings.Install == 0) shell::RegisterShell();
  settings.key_text = common::kDefaultKey;
  if (settings.old_windows) settings.WIN95 = 0;
}

// The drop zone treats its own command-line file before entering the loop; the file is
// opened with its associated program afterwards, whatever the configuration says.
void TreatCommandLineItem(const std::string& path) {
  gui::windows.drop_zone.drop_in_progress = true;
  common::Settings settings = gui::windows.settings;
  settings.association = 1;
  gui::TreatAsOneDrop({path}, settings);
  gui::windows.drop_zone.drop_in_progress = false;
}

int RunMessageLoop() {
  const std::string class_name = gui::LoadText(IDS_CLASS_NAME);
  HACCEL accelerators = LoadAcceleratorsA(gui::windows.hInst, class_name.c_str());
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (accelerators != nullptr &&
        TranslateAcceleratorA(gui::windows.main_window, accelerators, &message)) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam & 0xFFFF);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  gui::windows.hInst = instance;
  std::string path = shell::CommandLinePath(command_line != nullptr ? command_line : "");
  HWND running = FindWindowA(gui::LoadText(IDS_CLASS_NAME).c_str(), nullptr);
  const shell::Role role = shell::DecideRole(running != nullptr, path);
  switch (role) {
    case shell::Role::kAlreadyRunning: TellAboutRunningSession(running); return 0;
    case shell::Role::kForwarder: ForwardToDropZone(running, path); return 0;
    case shell::Role::kExplorer:
      ApplyStartValues();
      gui::windows.settings.explorer_mode = true;
      return gui::RunExplorer(path);
    case shell::Role::kDropZone: break;
  }

  ApplyStartValues();
  shell::ReadWindowSettings(gui::windows.settings);
  if (!gui::RegisterDropZoneClass()) return 0;
  if (gui::CreateDropZone(false) == nullptr) return 0;
  if (!path.empty()) TreatCommandLineItem(path);
  return RunMessageLoop();
}

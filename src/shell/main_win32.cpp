// The Windows program's entry point.
#include <windows.h>

#include "shell/configuration.h"
#include "shell/settings.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  shell::ResetSettings();
  shell::ReadConfiguration();
  return 0;
}

// The shell registration: file types, icons, open commands and context-menu entries under
// the classes root.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct ClassKeyRow {
  std::string key;   // under the classes root
  std::string text;  // its default value
};

// The twenty rows in the order they are written. The program chooser and the icon library
// are taken from the running system's directory, not from a fixed drive.
std::vector<ClassKeyRow> RegistrationRows(const std::string& program_path,
                                          const std::string& system_directory);

// Which step of writing one key failed; each shows its own box and the writing goes on.
enum class RegistryStep { kCreate, kOpen, kSet };
void ReportRegistryFailure(RegistryStep step);

// Writes every row (Windows only; see registration_gui_win32.cpp).
void RegisterShell();
// Creates `key`, opens it for setting values and sets its default value to `text`.
void SetClassKeyText(const std::string& key, const std::string& text);

}  // namespace shell

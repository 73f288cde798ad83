/*
 * Builds the list of class keys and default values for the shell registration and shows a message
 * box when one step of writing a key fails. The Windows side writes the rows in the order this
 * list gives them.
 */
#include "shell/registration.h"

#include "platform/host.h"

namespace shell {
namespace {

constexpr const char* kRegistryBoxCaption = "test";
constexpr const char* kCreateFailed = "could not create registry key";
constexpr const char* kOpenFailed = "couldnot open the key";
constexpr const char* kSetFailed = "could not set the registry value key";

std::string InDirectory(const std::string& directory, const char* name) {
  // A separator is added only when one is missing. "C:\\Sys" becomes "C:\\Sys\\name", while an
  // empty directory leaves just the bare name, so the system searches for it.
  if (directory.empty() || directory.back() == '\\') return directory + name;
  return directory + "\\" + name;
}

}  // namespace

std::vector<ClassKeyRow> RegistrationRows(const std::string& program_path,
                                          const std::string& system_directory) {
  // Every open and context-menu command passes the chosen item to the program as its single
  // argument.
  const std::string open_command = program_path + " %1";
  // The two class keys come first, then the extensions that point at them, then their commands,
  // menu entries and icons.
  return {
      {"brivanaexplorer", "archive file"},
      {"Brivana", "Compressed file"},
      {".bvz", "Brivana"},
      {".gz", "Brivana"},
      {".tgz", "Brivanaexplorer"},
      {".z", "Brivana"},
      {".taz", "Brivanaexplorer"},
      {".tar", "Brivanaexplorer"},
      {".zip", "Brivanaexplorer"},
      {".spt", "Brivana"},
      {".arj", "Brivanaexplorer"},
      {"Brivana\\shell\\open\\command", open_command},
      {"brivanaexplorer\\shell\\open\\command", open_command},
      {"Directory\\shell\\Brivana\\command", open_command},
      {"Directory\\shell\\Brivana", "Brivana Directory"},
      {"*\\shell\\openas\\command",
       InDirectory(system_directory, "rundll32.exe") + " shell32.dll,OpenAs_RunDLL %1 "},
      {"*\\shell\\Brivana\\command", open_command},
      {"*\\shell\\Brivana", "Brivana file"},
      {"Brivanaexplorer\\DefaultIcon", InDirectory(system_directory, "shell32.dll") + ",3"},
      {"Brivana\\DefaultIcon", program_path + ",0"},
  };
}

// Any step other than create or open maps to the set-value text.
void ReportRegistryFailure(RegistryStep step) {
  const char* text = step == RegistryStep::kCreate ? kCreateFailed
                     : step == RegistryStep::kOpen ? kOpenFailed
                                                   : kSetFailed;
  // The box has no owner and only an OK button. Writing continues after the user dismisses it.
  host::ShowBox(host::Owner::kNone, kRegistryBoxCaption, text, host::kBoxOk);
}

}  // namespace shell

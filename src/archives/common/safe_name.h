// Turning a name stored in an archive or compressed file into a path that stays inside the
// destination. Every extractor (TAR, ZIP, ARJ, the split join, the explorer's temporary
// copies, the stored name of a compressed file) goes through here.
#pragma once

#include <string>
#include <string_view>

namespace safe_name {

enum class Refusal {
  kNone,
  kEmpty,            // nothing left once "." and empty components are dropped
  kParentComponent,  // a ".." component
  kAbsolute,         // starts with '/' or '\' (when leading separators are not dropped)
  kDrivePrefix,      // "C:" and the like (when drive information is not kept)
};

struct Rules {
  bool drop_leading_separators = false;  // TAR: "/etc/x" becomes "etc/x"
  bool keep_drive = false;               // the user asked to keep drive information
  bool windows_names = false;            // neutralise device names and forbidden characters
  char separator = '/';                  // joins the components of the result
};

// The rules of the running platform (Windows names and '\' on Windows).
Rules PlatformRules();

struct Result {
  std::string path;  // relative (or "C:\..." with keep_drive), joined with rules.separator
  Refusal refusal = Refusal::kNone;
  bool ok() const { return refusal == Refusal::kNone; }
};

// Splits on both '/' and '\', drops "." and empty components, refuses ".." and, unless the
// rules allow them, absolute and drive-prefixed names.
Result MakeSafeRelativePath(std::string_view stored_name, const Rules& rules);

// The last component of a stored name (after the last '/' or '\' and any drive prefix),
// neutralised with the Windows rules when asked; empty for "", "." and "..".
std::string LastComponent(std::string_view stored_name, bool windows_names);

// A component that Windows would take as a device (NUL, CON, PRN, AUX, COM1-9, LPT1-9, with
// or without an extension) gets a '_' in front; the characters Windows forbids in names
// (':' '*' '?' '"' '<' '>' '|' and control characters) become '_'.
std::string NeutraliseWindowsComponent(std::string_view component);

}  // namespace safe_name

// The program's own help texts, shown by the help commands in a window of the program.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The help context the setup dialog asks for.
inline constexpr int kSetupHelpContext = 21006;

inline constexpr const char* kHelpCaption = "Brivana help";

// The contents page for context 0, the setup page for kSetupHelpContext; any other context
// shows the contents.
std::string_view HelpText(int context);

// A help file's text as the help window shows it: every line ending in CR LF.
std::string WithWindowsLineEnds(std::string_view text);

}  // namespace shell

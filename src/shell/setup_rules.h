// The setup dialog's rules, apart from its window: which controls start checked, which are
// enabled, what a click changes, and what OK does.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct SetupState {
  bool always_ask_key = true;  // check box 1471, kept for the process's life only
};

extern SetupState setup_state;
void ResetSetupState();

// The radio buttons and check boxes to check when the dialog opens.
std::vector<int> SetupCheckedControls();

// 1452 needs a platform with long names, 1459 the destination switch, 1470 the encipher
// switch; everything else is always enabled.
bool SetupControlEnabled(int control_id);

// A click on a radio button or check box changes its setting at once. Returns true when the
// control is one of them.
bool SetupButtonClicked(int control_id, bool checked);

// OK: the key field (cut to 29 characters) and the destination field (260-byte buffer)
// become the settings, the destination directory is created, the configuration is written.
void AcceptSetup(const std::string& key_field, const std::string& destination_field);

}  // namespace shell

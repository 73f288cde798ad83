// The setup dialog's rules, apart from its window: which controls start checked, which are
// enabled, what a click changes, and what OK does.
#pragma once

#include <string>
#include <vector>

namespace shell {

// The radio buttons and check boxes to check when the dialog opens.
std::vector<int> SetupCheckedControls();

// 1452 needs a platform with long names, 1459 the destination switch, 1470 the encipher
// switch; everything else is always enabled.
bool SetupControlEnabled(int control_id);

// A click on a radio button or check box changes its setting at once. Returns true when the
// control is one of them.
bool SetupButtonClicked(int control_id, bool checked);

// OK: the key field and the destination field (260-byte buffer) become the settings, the
// destination directory is created, the configuration is written. A key longer than the
// cipher holds is refused with a box that names the limit: nothing changes and false is
// returned, so that the dialog stays open. An empty key leaves the previous one.
bool AcceptSetup(const std::string& key_field, const std::string& destination_field);

}  // namespace shell

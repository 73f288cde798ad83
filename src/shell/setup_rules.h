// The setup dialog's rules, apart from its window: which controls start checked, which are
// enabled, what a click changes, and what OK does.
#pragma once

#include <string>
#include <vector>

#include "common/settings.h"

namespace shell {

// The dialog works on its own copy of the settings; OK makes that copy the face's settings.

// The radio buttons and check boxes to check when the dialog opens.
std::vector<int> SetupCheckedControls(const common::Settings& settings);

// 1452 needs a platform with long names, 1459 the destination switch, 1470 the encipher
// switch; everything else is always enabled.
bool SetupControlEnabled(const common::Settings& settings, int control_id);

// A click on a radio button or check box changes its setting at once. Returns true when the
// control is one of them.
bool SetupButtonClicked(common::Settings& settings, int control_id, bool checked);

// OK: the key field and the destination field (260-byte buffer) become the settings, the
// destination directory is created, the configuration is written. A key longer than the
// cipher holds is refused with a box that names the limit: nothing changes and false is
// returned, so that the dialog stays open. An empty key leaves the previous one.
bool AcceptSetup(common::Settings& settings, const std::string& key_field,
                 const std::string& destination_field);

}  // namespace shell

/*
 * Maps the setup dialog's controls to Settings fields. Three tables drive both the initial checked
 * set and the handling of each click. SetupCheckedControls and SetupControlEnabled read settings,
 * SetupButtonClicked changes them one control at a time, and AcceptSetup validates the key, stores
 * the fields and writes the configuration.
 */
#include "shell/setup_rules.h"

#include "common/key_rules.h"
#include "platform/files.h"
#include "platform/host.h"
#include "resources/resource_ids.h"
#include "shell/configuration.h"

namespace shell {
namespace {

// The destination is cut to this many characters on accept.
constexpr std::size_t kDestinationMax = 259;
constexpr const char* kErrorCaption = "Brivana error";
// The level buttons are taken as consecutive ids from IDC_LEVEL_1, so level 3 maps to IDC_LEVEL_1
// + 2.
constexpr int kLevelCount = 9;

struct MethodRadio {
  int id;
  int method_choice;
};
// Each method value has one radio. A method_choice outside +1, 0 and -1 leaves all three
// unchecked.
constexpr MethodRadio kMethodRadios[] = {
    {IDC_FORCE_COMPRESSION, +1}, {IDC_AUTOMATIC, 0}, {IDC_FORCE_DECOMPRESSION, -1}};

struct AssociationRadio {
  int id;
  int association;
};
constexpr AssociationRadio kAssociationRadios[] = {
    {IDC_ASSOC_NONE, 0}, {IDC_ASSOC_LAUNCH, 1}, {IDC_ASSOC_SPECIFIC, 2}};

// The check boxes and the flag each one drives.
struct CheckBox {
  int id;
  // A pointer to an int member, so one table serves both reading a flag and writing it through
  // settings.*setting.
  int common::Settings::*setting;
};
constexpr CheckBox kCheckBoxes[] = {
    {IDC_DESTROY, &common::Settings::destroy},         {IDC_RECURSIF, &common::Settings::recursif},
    {IDC_WIN95, &common::Settings::WIN95},             {IDC_USE_DESTINATION, &common::Settings::use_destination},
    {IDC_USE_ARBO, &common::Settings::use_arbo},       {IDC_ENCRYPT, &common::Settings::encipher},
};

}  // namespace

std::vector<int> SetupCheckedControls(const common::Settings& settings) {
  std::vector<int> checked;
  // A level outside 1..9 checks no level button.
  if (settings.taux_compression >= 1 && settings.taux_compression <= kLevelCount) {
    checked.push_back(IDC_LEVEL_1 + settings.taux_compression - 1);
  }
  for (const MethodRadio& radio : kMethodRadios) {
    if (radio.method_choice == settings.method_choice) checked.push_back(radio.id);
  }
  for (const AssociationRadio& radio : kAssociationRadios) {
    if (radio.association == settings.association) checked.push_back(radio.id);
  }
  for (const CheckBox& box : kCheckBoxes) {
    // Any non-zero flag counts as checked.
    if (settings.*box.setting != 0) checked.push_back(box.id);
  }
  if (settings.always_ask_key) checked.push_back(IDC_ALWAYS_ASK_KEY);
  return checked;
}

bool SetupControlEnabled(const common::Settings& settings, int control_id) {
  switch (control_id) {
    // The Windows 95 option is greyed out on old Windows. The archive-tree option follows the
    // destination flag, and the key field follows encryption.
    case IDC_WIN95: return !settings.old_windows;
    case IDC_USE_ARBO: return settings.use_destination != 0;
    case IDC_KEY: return settings.encipher != 0;
    default: return true;
  }
}

bool SetupButtonClicked(common::Settings& settings, int control_id, bool checked) {
  // This range test relies on IDC_LEVEL_1..IDC_LEVEL_9 being consecutive, like the inverse mapping
  // above.
  if (control_id >= IDC_LEVEL_1 && control_id <= IDC_LEVEL_9) {
    settings.taux_compression = control_id - IDC_LEVEL_1 + 1;
    return true;
  }
  for (const MethodRadio& radio : kMethodRadios) {
    if (radio.id == control_id) {
      settings.method_choice = radio.method_choice;
      return true;
    }
  }
  for (const AssociationRadio& radio : kAssociationRadios) {
    if (radio.id == control_id) {
      settings.association = radio.association;
      return true;
    }
  }
  for (const CheckBox& box : kCheckBoxes) {
    if (box.id == control_id) {
      // Flags are stored as 1 or 0 whatever value they held before.
      settings.*box.setting = checked ? 1 : 0;
      return true;
    }
  }
  if (control_id == IDC_ALWAYS_ASK_KEY) {
    settings.always_ask_key = checked;
    return true;
  }
  // Unknown ids change nothing, and the caller then leaves the enabled states alone.
  return false;
}

bool AcceptSetup(common::Settings& settings, const std::string& key_field,
                 const std::string& destination_field) {
  // Only a key that is too long blocks acceptance. Any other problem is passed on to SetKeyText.
  if (common::CheckKey(key_field) == common::KeyProblem::kTooLong) {
    host::ShowBox(host::Owner::kDialog, kErrorCaption,
                  common::KeyProblemText(common::KeyProblem::kTooLong),
                  host::kBoxOk | host::kBoxIconWarning);
    return false;
  }
  common::SetKeyText(settings, key_field);
  // Overlong input is cut to kDestinationMax characters, and an empty destination creates no
  // directory.
  settings.destination = destination_field.substr(0, kDestinationMax);
  if (!settings.destination.empty()) files::MakeDirectory(settings.destination);
  // The configuration is written only on a successful accept. Earlier clicks changed the settings
  // in memory only.
  WriteConfiguration(settings);
  return true;
}

}  // namespace shell

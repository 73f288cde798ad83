/*
 * Turns stored archive names into relative paths. A drive prefix is refused or split off, and
 * leading separators are refused or stripped. The rest is split on both separator kinds: ".."
 * refuses the whole name, while "." and empty parts are dropped. Under Windows rules each part is
 * neutralised, and the parts are then rejoined with the rules' separator.
 */
#include "archives/common/safe_name.h"

#include <array>
#include <cctype>
#include <vector>

#include "platform/host.h"

namespace safe_name {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDrivePrefix(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

// The stem is the text before the first dot, upper-cased with trailing spaces trimmed, so
// "nul.txt" and "Con " both match.
bool IsReservedDevice(std::string_view component) {
  std::string stem;
  for (char c : component) {
    if (c == '.') break;
    stem += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static constexpr std::array<const char*, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (const char* device : kPlain) {
    if (stem == device) return true;
  }
  // COM or LPT followed by a single digit from 1 to 9 matches, but "COM0" and "COM10" do not.
  if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
      stem[3] >= '1' && stem[3] <= '9')
    return true;
  return false;
}

}  // namespace

Rules PlatformRules() {
  Rules rules;
#ifdef _WIN32
  rules.windows_names = true;
  rules.separator = '\\';
#endif
  return rules;
}

std::string NeutraliseWindowsComponent(std::string_view component) {
  std::string result;
  result.reserve(component.size() + 1);
  for (char c : component) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool forbidden = u < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' ||
                           c == '<' || c == '>' || c == '|';
    result += forbidden ? '_' : c;
  }
  // The device check runs on the already substituted text, so "NUL" becomes "_NUL".
  if (IsReservedDevice(result)) result.insert(result.begin(), '_');
  return result;
}

Result MakeSafeRelativePath(std::string_view name, const Rules& rules) {
  Result result;
  std::string drive;
  if (HasDrivePrefix(name)) {
    if (!rules.keep_drive) {
      result.refusal = Refusal::kDrivePrefix;
      return result;
    }
    drive = std::string(name.substr(0, 2));
    name.remove_prefix(2);
  }
  // Separators after a kept drive are always stripped, because the drive is rejoined with the
  // rules' own separator.
  if (!name.empty() && IsSeparator(name.front())) {
    if (!rules.drop_leading_separators && drive.empty()) {
      result.refusal = Refusal::kAbsolute;
      return result;
    }
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  }

  std::vector<std::string> components;
  std::size_t start = 0;
  // The `<=` gives one last pass at the end, so a trailing empty part is seen and dropped, and
  // "a//./b/" yields just "a" and "b".
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string_view part = name.substr(start, end - start);
    // A ".." anywhere refuses the whole name, even in "a/../b".
    if (part == "..") {
      result.refusal = Refusal::kParentComponent;
      return result;
    }
    if (!part.empty() && part != ".") {
      components.push_back(rules.windows_names ? NeutraliseWindowsComponent(part)
                                               : std::string(part));
    }
    start = end + 1;
  }
  if (components.empty()) {
    result.refusal = Refusal::kEmpty;
    return result;
  }
  if (!drive.empty()) result.path = drive + rules.separator;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) result.path += rules.separator;
    result.path += components[i];
  }
  return result;
}

std::string LastComponent(std::string_view name, bool windows_names) {
  if (HasDrivePrefix(name)) name.remove_prefix(2);
  // Both separator kinds are searched on every platform.
  std::size_t cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  if (name.empty() || name == "." || name == "..") return {};
  return windows_names ? NeutraliseWindowsComponent(name) : std::string(name);
}

}  // namespace safe_name

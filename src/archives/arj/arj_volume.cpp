/*
 * Works out the file name of a multi-volume archive's next volume from the current volume's
 * extension.
 */
#include "archives/arj/arj_volume.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace arj {
namespace {

constexpr int kLastVolume = 999;
constexpr int kLastLetteredVolume = 99;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string NextVolumePath(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("/\\");
  // A dot before the last separator belongs to a directory. For example, "dir.v/file" has no
  // extension.
  const bool has_extension = dot != std::string::npos &&
                             (separator == std::string::npos || dot > separator);
  const std::string base = has_extension ? path.substr(0, dot) : path;
  const std::string extension = has_extension ? path.substr(dot + 1) : std::string();
  int index = 0;
  char letter = 'a';
  // Example: "x.a07" gives index 7, which becomes 8 and "x.a08". "x.123" gives "x.124". "x.A99"
  // becomes 100 and gives "x.100". ".arj" leaves index 0 and gives ".a01", or ".A01" when its
  // first letter is uppercase.
  if (extension.size() == 3 && IsDigit(extension[1]) && IsDigit(extension[2])) {
    const int last_two = (extension[1] - '0') * 10 + (extension[2] - '0');
    if (extension[0] == 'a' || extension[0] == 'A') {
      index = last_two;
      letter = extension[0];
    } else if (IsDigit(extension[0])) {
      index = (extension[0] - '0') * 100 + last_two;
    }
  } else if (!extension.empty() && std::isupper(static_cast<unsigned char>(extension[0]))) {
    letter = 'A';
  }
  ++index;
  // There is no volume after ".999", so the empty string ends the series.
  if (index > kLastVolume) return {};
  std::array<char, 8> next{};
  if (index <= kLastLetteredVolume)
    std::snprintf(next.data(), next.size(), "%c%02d", letter, index);
  else
    std::snprintf(next.data(), next.size(), "%03d", index);
  return base + "." + next.data();
}

}  // namespace arj

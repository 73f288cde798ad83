// Our INI reader and writer on arbitrary text. The first bytes give a section, a key and a
// value made of plain name characters; the rest is the file's text. Whatever the text, a
// value written with SetValue is the one FindValue reads back, and ParseInt never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace {

constexpr std::string_view kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

// A name of 1 to 8 plain characters taken from the input (a byte that is no name
// character stands for one).
std::string TakeName(const std::uint8_t*& data, std::size_t& size) {
  std::string name;
  const std::size_t length = size == 0 ? 1 : 1 + data[0] % 8;
  if (size > 0) {
    ++data;
    --size;
  }
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t byte = size > 0 ? data[0] : static_cast<std::uint8_t>(i);
    if (size > 0) {
      ++data;
      --size;
    }
    const char c = static_cast<char>(byte);
    name += kNameCharacters.find(c) != std::string_view::npos
                ? c
                : kNameCharacters[byte % kNameCharacters.size()];
  }
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string section = TakeName(data, size);
  const std::string key = TakeName(data, size);
  const std::string value = TakeName(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto found = profile::FindValue(text, section, key);
  if (found) profile::ParseInt(*found);
  profile::ParseInt(text);

  const std::string written = profile::SetValue(text, section, key, value);
  const auto read_back = profile::FindValue(written, section, key);
  if (!read_back || *read_back != value) std::abort();
  // Setting the same value again changes nothing.
  if (profile::SetValue(written, section, key, value) != written) std::abort();
  return 0;
}

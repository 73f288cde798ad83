/*
 * Chooses an item's icon without opening the file. Directories and drives are told apart by the
 * shape of the name, and any name containing ".exe" counts as an executable. Other extensions go
 * to the registry through a one-entry cache, and whatever is left is judged by words in the
 * lowercased name. A registry lookup tries the extension's class and its "\defaulticon" value
 * first, then the first icon of the program in its open command.
 */
#include "explorer/icons.h"

#include <array>
#include <cctype>
#include <cstdlib>

#include "platform/host.h"

namespace explorer {

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool Contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

IconKind KindByName(const std::string& name) {
  struct Word {
    const char* word;
    IconKind kind;
  };
  // The first word found wins, so "readme.ico" is kText because "read" comes before "ico". The
  // empty word at the end matches any name and gives kUnknown.
  static constexpr std::array<Word, 9> kWords = {{
      {"read", IconKind::kText},     {"lisez", IconKind::kText},
      {"instal", IconKind::kSetup},  {"bitmap", IconKind::kPicture},
      {"ico", IconKind::kPicture},   {"setup", IconKind::kSetup},
      {"config", IconKind::kSetup},  {"make", IconKind::kMake},
      {"", IconKind::kUnknown},
  }};
  for (const Word& w : kWords) {
    if (*w.word == '\0' || Contains(name, w.word)) return w.kind;
  }
  return IconKind::kUnknown;
}

}  // namespace

namespace {

// The icon of a class's "\defaulticon" value; false when the value is missing or has no ','.
bool DefaultIcon(const std::string& class_name, IconHandle& handle) {
  IconLocation location;
  // The registry's default value of the key "<class>\defaulticon"; a value with no ',' gives
  // false.
  if (!ParseDefaultIcon(host::RegistryGetValue(class_name + "\\defaulticon", ""), location))
    return false;
  handle = host::ExtractIconHandle(location.file, location.index);
  return true;
}

}  // namespace

IconHandle ClassIcon(const std::string& class_name) {
  IconHandle handle = 0;
  // The bool is ignored, so the handle stays 0 when the class has no usable value.
  DefaultIcon(class_name, handle);
  return handle;
}

bool ParseDefaultIcon(std::string_view value, IconLocation& location) {
  // The split is at the last ',', so a file path that contains commas keeps them. For example,
  // "lib.dll,-3" gives file "lib.dll" and index -3, and "x,0x10" gives index 16.
  const std::size_t comma = value.rfind(',');
  if (comma == std::string_view::npos) return false;
  location.file = std::string(value.substr(0, comma));
  const std::string index(value.substr(comma + 1));
  location.index = static_cast<int>(std::strtol(index.c_str(), nullptr, 0));
  return true;
}

bool ProgramOfOpenCommand(std::string_view command, std::string& program) {
  // Everything before the last '%' is the program, so "prog.exe %1" gives "prog.exe ". Without a
  // '%', the cut falls before the last '/', which is a switch.
  std::size_t cut = command.rfind('%');
  if (cut == std::string_view::npos) cut = command.rfind('/');
  if (cut == std::string_view::npos) return false;
  program = std::string(command.substr(0, cut));
  return true;
}

IconHandle ExtensionIcon(const std::string& extension) {
  const std::string type = host::RegistryGetValue(extension, "");
  // An extension with no registered type stops here, before either icon lookup.
  if (type.empty()) return 0;
  if (IconHandle handle = 0; DefaultIcon(type, handle)) return handle;
  std::string program;
  if (!ProgramOfOpenCommand(host::RegistryGetValue(type + "\\shell\\open\\command", ""), program))
    return 0;
  return host::ExtractIconHandle(program, 0);
}

IconChoice ChooseItemIcon(std::string_view text, bool is_directory, IconCache& cache) {
  if (is_directory) {
    // A second character of ':', as in "C:", marks a drive.
    return {text.size() > 1 && text[1] == ':' ? IconKind::kDrive : IconKind::kDirectory, 0};
  }
  const std::size_t slash = text.rfind('/');
  const std::string name = Lower(slash == std::string_view::npos ? text : text.substr(slash + 1));
  // The match can sit anywhere in the name, so "a.exe.txt" is drawn as an executable.
  if (Contains(name, ".exe")) return {IconKind::kExecutable, 0};
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    const std::string extension = name.substr(dot);
    // The cache answers only when it holds a real icon for the same extension.
    if (extension == cache.extension && cache.handle >= kNoIconBelow)
      return {IconKind::kRegistered, cache.handle};
    if (extension != cache.extension) {
      ++cache.lookups;
      const IconHandle handle = cache.extension_icon(extension);
      // The old icon is released before the cache takes the new one. A failed lookup leaves the
      // cache as it was, so the same extension is looked up again next time.
      if (handle >= kNoIconBelow) {
        if (cache.release_icon != nullptr && cache.handle >= kNoIconBelow)
          cache.release_icon(cache.handle);
        cache.extension = extension;
        cache.handle = handle;
        return {IconKind::kRegistered, handle};
      }
    }
  }
  return {KindByName(name), 0};
}

}  // namespace explorer

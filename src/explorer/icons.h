// Which icon an explorer item is drawn with: decided without touching the file, from the
// registry of file types (by extension), from words in the name, and from stock icons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace explorer {

enum class IconKind { kDrive, kDirectory, kExecutable, kRegistered, kText, kSetup, kPicture,
                      kMake, kUnknown };

// A platform icon handle as an integer; values of 32 or less mean no icon.
using IconHandle = std::intptr_t;
inline constexpr IconHandle kNoIconBelow = 33;

struct IconChoice {
  IconKind kind = IconKind::kUnknown;
  IconHandle handle = 0;  // for kRegistered
};

// The registry's icon for an extension (with its '.'): its class's "\defaulticon", else the
// first icon of the program of its "\shell\open\command"; 0 when there is none.
IconHandle ExtensionIcon(const std::string& extension);

// The one-entry extension cache, with the lookup it uses (the registry's, or a test's); the
// explorer window keeps one.
struct IconCache {
  std::string extension = ".exe";
  IconHandle handle = 0;
  IconHandle (*extension_icon)(const std::string&) = ExtensionIcon;
  // Frees an icon the cache lets go of (set by the window; every lookup makes a new one).
  void (*release_icon)(IconHandle) = nullptr;
  int lookups = 0;  // lookups made
};

// The icon of an item: `text` is a directory item's name or a file item's entry path.
IconChoice ChooseItemIcon(std::string_view text, bool is_directory, IconCache& cache);

// The icon named by a registry class's "\defaulticon" value; 0 when there is none.
IconHandle ClassIcon(const std::string& class_name);

// "file,index" of a default-icon value: split at the last ','; the index is read as a signed
// number whose base follows its prefix (0x hexadecimal, leading 0 octal, else decimal).
struct IconLocation {
  std::string file;
  int index = 0;
};
bool ParseDefaultIcon(std::string_view value, IconLocation& location);

// The program file of an open command: cut at its last '%', else at its last '/'.
bool ProgramOfOpenCommand(std::string_view command, std::string& program);

}  // namespace explorer

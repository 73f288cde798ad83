// The settings, named after their configuration keys, with their start values: a value that
// a face reads once from the configuration file and hands down to whatever it starts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

inline constexpr int kUseDefaultPosition = -2147483647 - 1;  // CW_USEDEFAULT
inline constexpr std::size_t kKeyMax = 29;                   // the key's 30-byte buffer

// The default user key.
inline constexpr const char* kDefaultKey = "Sw Vhf";

struct Settings {
  std::string destination;  // directory for outputs when use_destination is set
  std::string viewver;      // program of the follow-up action 2
  int use_destination = 0;
  int Install = 0;
  int destroy = 1;
  int use_arbo = 0;
  int WIN95 = 1;
  int recursif = 1;
  int taux_compression = 6;
  int association = 0;
  int ontop = 0;
  int zx = kUseDefaultPosition;
  int zy = kUseDefaultPosition;
  int threads = 0;  // compression workers; 0: one per processor (read, never written)

  // Not persisted.
  int method_choice = 0;  // +1 force compression, 0 Automatic, -1 force decompression
  int force = 0;          // replace existing outputs without asking (the console's -f)
  int encipher = 0;       // the encipher-on-compress switch
  std::string key_text = kDefaultKey;  // at most kKeyMax characters
  // Ask for the key before each run that enciphers (the setup's check box 1471; on the
  // console, when no --key is given) rather than encipher with key_text unasked.
  bool always_ask_key = true;
  bool old_windows = false;
  bool explorer_mode = false;
};

// The settings at their start values, before the configuration file is read.
Settings StartSettings();

// Replaces the key with `typed`. A key that CheckKey refuses (empty, or longer than the
// cipher holds) is not taken: the previous key stays and false is returned.
bool SetKeyText(Settings& settings, std::string_view typed);

// The number of compression threads for the "threads" setting: 0 means one per processor.
unsigned CompressionThreads(int setting);

}  // namespace common

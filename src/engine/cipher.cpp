/*
 * Applies a keyed XOR stream to file buffers: each byte past the clear prefix is XORed with one
 * working-key byte and one pad byte. The two indices advance independently with periods 30 and
 * 256, so the combined keystream repeats every 3840 bytes. All position state lives in the shared
 * `cipher` object, so buffers must be passed in file order, with ResetCipher before each new file.
 * Enciphering and deciphering are the same operation, both keyed by the shell settings' key text.
 */
#include "engine/cipher.h"

#include "shell/settings.h"

namespace engine {

// Shared by every call: the key index, the pad index and how much of the clear part is still to
// skip.
CipherState cipher;

namespace {

constexpr char kBuiltInKey[] = "KORVANETILSUMPRADEXOMBYLUNTE48";
// The built-in key must be exactly one working key long.
static_assert(sizeof(kBuiltInKey) - 1 == kWorkingKeySize);

// Runs of keyboard rows in the Windows Latin-1 code page; the first 256 characters take
// part in the stream.
constexpr char kPad[] =
    "\x31\x32\x33\x34\x35\x36\x37\x38\x39\x30\x2D\x3D\x5D\x5B\x70\x6F\x69\x75\x79\x74"
    "\x72\x65\x77\x71\x61\x73\x64\x66\x67\x68\x6A\x6B\x6C\x3B\x27\x5C\x2F\x2E\x2C\x6D"
    "\x6E\x62\x76\x63\x78\x7A\x21\x40\x23\x24\x25\x5E\x26\x2A\x28\x29\x5F\x2B\x7D\x7B"
    "\x50\x4F\x49\x55\x59\x54\x52\x45\x57\x51\x41\x53\x44\x46\x47\x48\x4A\x4B\x4C\x3A"
    "\x22\x7C\x3F\x3E\x3C\x4D\x4E\x42\x56\x43\x58\x5A\xE9\xE8\xE7\xE0\xF9\xB5\xA7\xB0"
    "\xA3\xE2\xEA\xEE\xF4\xFB\x3D\x2D\x30\x39\x38\x37\x36\x35\x34\x33\x32\x31\x71\x77"
    "\x65\x72\x74\x79\x75\x69\x6F\x70\x5B\x5D\x5C\x27\x3B\x6C\x6B\x6A\x68\x67\x66\x64"
    "\x73\x61\x7A\x78\x63\x76\x62\x6E\x6D\x2C\x2E\x2F\x2B\x5F\x29\x28\x2A\x26\x5E\x25"
    "\x24\x23\x40\x21\x51\x57\x45\x52\x54\x59\x55\x49\x4F\x50\x7B\x7D\x7C\x22\x3A\x4C"
    "\x4B\x4A\x48\x47\x46\x44\x53\x41\x5A\x58\x43\x56\x42\x4E\x4D\x3C\x3E\x3F\xFB\xF4"
    "\xEE\xEA\xE2\xA3\xB0\xA7\xB5\xF9\xE0\xE7\xE8\xE9\x31\x32\x33\x34\x35\x36\x37\x38"
    "\x39\x30\x2D\x3D\x5D\x5B\x70\x6F\x69\x75\x79\x74\x72\x65\x77\x71\x61\x73\x64\x66"
    "\x67\x68\x6A\x6B\x6C\x3B\x27\x5C\x2F\x2E\x2C\x6D\x6E\x62\x76\x63\x78\x7A\x21\x40"
    "\x23\x24\x25\x5E\x26\x2A\x28\x29\x5F";
// The table holds 269 characters, but only the first 256 are reached because the pad index wraps
// at kPadPeriod.
static_assert(sizeof(kPad) - 1 == 269);

}  // namespace

void ResetCipher() { cipher = CipherState{}; }

std::array<std::uint8_t, kWorkingKeySize> BuildWorkingKey(std::string_view user_key) {
  std::array<std::uint8_t, kWorkingKeySize> key{};
  for (std::size_t i = 0; i < kWorkingKeySize; ++i) {
    // The user key repeats cyclically: with a two-character key, positions 0, 2, 4 and so on take
    // its first character.
    const char k = user_key.empty() ? '\0' : user_key[i % user_key.size()];
    key[i] = static_cast<std::uint8_t>(kBuiltInKey[i] ^ k);
  }
  return key;
}

void ApplyCipher(std::uint8_t* buffer, std::size_t count, std::string_view user_key) {
  const auto key = BuildWorkingKey(user_key);
  // The loop starts at the remaining clear count. With start 68, a 100-byte buffer has bytes
  // 68..99 changed; a 50-byte buffer has none changed and leaves 18 for the next buffer.
  for (std::size_t i = cipher.start_position; i < count; ++i) {
    buffer[i] ^= static_cast<std::uint8_t>(key[cipher.key_index] ^
                                           static_cast<std::uint8_t>(kPad[cipher.pad_index]));
    if (++cipher.pad_index == kPadPeriod) cipher.pad_index = 0;
    if (++cipher.key_index == kWorkingKeySize) cipher.key_index = 0;
  }
  // A first buffer shorter than the clear part leaves the rest of the clear part to the next.
  cipher.start_position = cipher.start_position > count ? cipher.start_position - count : 0;
}

void EncipherBuffer(std::uint8_t* buffer, std::size_t count) {
  // XOR with the same keystream undoes itself, so deciphering repeats this call at the same
  // position.
  ApplyCipher(buffer, count, shell::settings.key_text);
}

void DecipherBuffer(std::uint8_t* buffer, std::size_t count) {
  ApplyCipher(buffer, count, shell::settings.key_text);
}

// Any nonzero setting counts as on.
bool EncipherSwitchOn() { return shell::settings.encipher != 0; }

}  // namespace engine

// The file cipher: a keyed XOR stream over the bytes of a compressed file from offset 68 on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr std::size_t kWorkingKeySize = 30;
inline constexpr std::size_t kPadPeriod = 256;
inline constexpr std::size_t kCipherStart = 68;  // bytes 0..67 of a file stay in clear

struct CipherState {
  std::size_t key_index = 0;
  std::size_t pad_index = 0;
  std::size_t start_position = kCipherStart;
};

extern CipherState cipher;

// Back to the start of a file: indices 0, start position 68.
void ResetCipher();

// The 30-byte working key: the built-in key string XOR the user key repeated. The user key
// must not be empty.
std::array<std::uint8_t, kWorkingKeySize> BuildWorkingKey(std::string_view user_key);

// Enciphers (or deciphers: the same operation) a buffer from the start position to `count`
// with the current user key; the next buffer is covered from its first byte.
void ApplyCipher(std::uint8_t* buffer, std::size_t count, std::string_view user_key);

// The same with the key of the settings; Encipher is called by the output flush while the
// encipher switch is on, Decipher by every input fill while the input is enciphered.
void EncipherBuffer(std::uint8_t* buffer, std::size_t count);
void DecipherBuffer(std::uint8_t* buffer, std::size_t count);
bool EncipherSwitchOn();

}  // namespace engine

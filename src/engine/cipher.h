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

// The keystream's position: the XOR pad and the working key advance with every byte from
// offset 68 of the file on.
class Cipher {
 public:
  // Back to the start of a file: indices 0, start position 68.
  void Reset() { *this = Cipher{}; }

  // Enciphers (or deciphers: the same operation) a buffer from the start position to
  // `count` with `user_key`; the next buffer is covered from its first byte.
  void Apply(std::uint8_t* buffer, std::size_t count, std::string_view user_key);

 private:
  std::size_t key_index_ = 0;
  std::size_t pad_index_ = 0;
  std::size_t start_position_ = kCipherStart;
};

// The 30-byte working key: the built-in key string XOR the user key repeated. The user key
// must not be empty.
std::array<std::uint8_t, kWorkingKeySize> BuildWorkingKey(std::string_view user_key);

}  // namespace engine

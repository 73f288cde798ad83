// The file cipher with a key taken from the input: enciphering in pieces of any size gives
// what one call gives, and a second pass with the same key restores the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/cipher.h"

namespace {

constexpr std::size_t kMaxKey = 29;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t key_length = 1 + data[0] % kMaxKey;
  const std::size_t piece = 1 + data[1];
  data += 2;
  size -= 2;
  if (size < key_length) return 0;
  const std::string key(reinterpret_cast<const char*>(data), key_length);
  const std::vector<std::uint8_t> clear(data + key_length, data + size);

  std::vector<std::uint8_t> whole = clear;
  engine::Cipher cipher;
  cipher.Apply(whole.data(), whole.size(), key);

  std::vector<std::uint8_t> pieces = clear;
  cipher.Reset();
  for (std::size_t at = 0; at < pieces.size(); at += piece) {
    const std::size_t count = std::min(piece, pieces.size() - at);
    cipher.Apply(pieces.data() + at, count, key);
  }
  if (pieces != whole) std::abort();
  // The clear part stays clear.
  const std::size_t clear_part = std::min(engine::kCipherStart, clear.size());
  if (clear_part > 0 && std::memcmp(whole.data(), clear.data(), clear_part) != 0) std::abort();

  cipher.Reset();
  cipher.Apply(whole.data(), whole.size(), key);
  if (whole != clear) std::abort();
  return 0;
}

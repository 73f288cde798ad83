/*
 * Checks the key preparation, the cipher's symmetry across buffer sizes, and the CRC-32 the engine
 * uses.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/cipher.h"
#include "engine/crc32.h"

namespace {

TEST(Cipher, WorkingKeyOfOneCharacterIsTheBuiltInStringXorIt) {
  const auto key = engine::BuildWorkingKey("a");
  const std::string built_in = "KORVANETILSUMPRADEXOMBYLUNTE48";
  for (std::size_t i = 0; i < key.size(); ++i) EXPECT_EQ(key[i], built_in[i] ^ 'a');
}

TEST(Cipher, EncipheringTwiceGivesBackTheBytesAndSpansBuffers) {
  std::string data(70000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  std::string work = data;
  auto* bytes = reinterpret_cast<std::uint8_t*>(work.data());
  // First pass in 16384-byte pieces (as written), second in 32768-byte pieces (as read).
  engine::Cipher cipher;
  // The cipher's position carries across Apply calls, so 16384-byte and 32768-byte pieces line up;
  // Reset starts it over for the second pass.
  for (std::size_t at = 0; at < work.size(); at += 16384)
    cipher.Apply(bytes + at, std::min<std::size_t>(16384, work.size() - at), "key");
  EXPECT_EQ(work.substr(0, 68), data.substr(0, 68));  // the clear part
  EXPECT_NE(work.substr(68), data.substr(68));
  cipher.Reset();
  for (std::size_t at = 0; at < work.size(); at += 32768)
    cipher.Apply(bytes + at, std::min<std::size_t>(32768, work.size() - at), "key");
  EXPECT_EQ(work, data);
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(engine::Crc32(0, "", 0), 0u);
  EXPECT_EQ(engine::Crc32(0, "123456789", 9), 0xCBF43926u);
  const std::uint32_t first = engine::Crc32(0, "1234", 4);
  // Passing the previous result as the first argument continues the CRC: "1234" followed by
  // "56789" gives the value of all nine digits.
  EXPECT_EQ(engine::Crc32(first, "56789", 5), 0xCBF43926u);  // continues across calls
}

}  // namespace

#include "engine/crc32.h"

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BRIVANA_CRC_CLMUL 1
#endif

namespace engine {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;  // reflected 0x04C11DB7
constexpr std::size_t kSlices = 8;                  // bytes folded per step

using SliceTables = std::array<std::array<std::uint32_t, 256>, kSlices>;

// Table k gives the CRC of a byte followed by k zero bytes, so that eight bytes are folded
// with eight independent look-ups.
constexpr SliceTables MakeTables() {
  SliceTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t k = 1; k < kSlices; ++k)
    for (std::size_t n = 0; n < 256; ++n)
      tables[k][n] = tables[0][tables[k - 1][n] & 0xFF] ^ (tables[k - 1][n] >> 8);
  return tables;
}

constexpr SliceTables kTables = MakeTables();

std::uint32_t LittleEndianWord(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Eight bytes at a time with the slice tables, then the rest byte by byte. `c` is the
// register (inverted CRC).
std::uint32_t SliceBy8(std::uint32_t c, const std::uint8_t* p, std::size_t count) {
  for (; count >= kSlices; count -= kSlices, p += kSlices) {
    const std::uint32_t low = c ^ LittleEndianWord(p);
    const std::uint32_t high = LittleEndianWord(p + 4);
    c = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
        kTables[4][low >> 24] ^ kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF] ^
        kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
  }
  for (; count > 0; --count) c = kTables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c;
}

#ifdef BRIVANA_CRC_CLMUL
constexpr std::size_t kFoldBytes = 16;
constexpr std::size_t kFoldMinimum = 64;  // shorter runs are not worth the set-up
// x^(128+32) and x^(128-32) modulo the polynomial, bit-reflected: one fold moves 128 bits
// of message forward by 128 bits.
constexpr long long kFoldLow = 0x1751997d0LL;
constexpr long long kFoldHigh = 0x0ccaa009eLL;

// Carry-less multiply folding, 16 bytes at a time, for the CPUs that have it. The folded
// 16 bytes have the same remainder as everything before them, so the tables finish them.
__attribute__((target("pclmul,sse2"))) std::uint32_t Fold(std::uint32_t c, const std::uint8_t* p,
                                                          std::size_t count) {
  const __m128i constants = _mm_set_epi64x(kFoldHigh, kFoldLow);
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  x = _mm_xor_si128(x, _mm_cvtsi32_si128(static_cast<int>(c)));
  p += kFoldBytes;
  count -= kFoldBytes;
  for (; count >= kFoldBytes; count -= kFoldBytes, p += kFoldBytes) {
    const __m128i low = _mm_clmulepi64_si128(x, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, constants, 0x11);
    x = _mm_xor_si128(_mm_xor_si128(low, high),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  std::array<std::uint8_t, kFoldBytes> folded;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded.data()), x);
  return SliceBy8(SliceBy8(0, folded.data(), kFoldBytes), p, count);
}

// Asked on every call rather than kept: the engine keeps no state outside its objects, and
// the question costs a few instructions per buffer.
bool HasCarrylessMultiply() {
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
}
#endif

// Polynomials modulo the CRC's, bit-reflected (the top bit is x^0): the product a * b.
constexpr std::uint32_t MultiplyModulo(std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (std::uint32_t bit = 1u << 31; bit != 0; bit >>= 1) {
    if (a & bit) product ^= b;
    b = (b & 1) ? (b >> 1) ^ kPolynomial : b >> 1;
  }
  return product;
}

constexpr int kBitsPerByteShift = 3;
// Enough for the bit count of any 64-bit byte count.
constexpr int kPowerSteps = 64 + kBitsPerByteShift;

// x^(2^k) modulo the polynomial, k = 0..66.
constexpr std::array<std::uint32_t, kPowerSteps> MakePowers() {
  std::array<std::uint32_t, kPowerSteps> powers{};
  powers[0] = 1u << 30;  // x^1
  for (int k = 1; k < kPowerSteps; ++k) powers[k] = MultiplyModulo(powers[k - 1], powers[k - 1]);
  return powers;
}

constexpr std::array<std::uint32_t, kPowerSteps> kPowers = MakePowers();

// x^(8 * bytes) modulo the polynomial: what `bytes` zero bytes do to a register.
std::uint32_t ZeroBytesOperator(std::uint64_t bytes) {
  std::uint32_t power = 1u << 31;  // x^0
  for (int k = kBitsPerByteShift; bytes != 0 && k < kPowerSteps; bytes >>= 1, ++k)
    if (bytes & 1) power = MultiplyModulo(kPowers[k], power);
  return power;
}

}  // namespace

std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t second_length) {
  return MultiplyModulo(ZeroBytesOperator(second_length), first) ^ second;
}

std::uint32_t Crc32(std::uint32_t crc, const void* bytes, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
#ifdef BRIVANA_CRC_CLMUL
  if (count >= kFoldMinimum && HasCarrylessMultiply()) return ~Fold(~crc, p, count);
#endif
  return ~SliceBy8(~crc, p, count);
}

}  // namespace engine

/*
 * Builds the inputs every compression test runs on, the same bytes on each platform because all
 * noise and text come from seeded generators. BinaryBytes fills fixed 16-byte records and trims
 * the last one. CompressionInputs builds its list once, in a function-local static, and returns
 * the same reference each time, so indices and names stay stable for parametrised tests.
 */
#include "inputs.h"

#include <cstdint>

#include "test_files.h"

namespace deflate_test {

using testing_support::RandomBytes;
using testing_support::TextBytes;

std::string BinaryBytes(std::size_t size) {
  // Fixed-size records with counters, small numbers, a tag and some noise, like a table
  // of an executable or a database file.
  std::string out;
  // Each record is 16 bytes (4 + 1 + 1 + 4 + 2 + 4), so the last loop overshoots `size` by at most
  // 15.
  out.reserve(size + 16);
  // The extra 16 keeps `noise.size() - 2` positive even for size 0, since 16 - 2 is 14.
  const std::string noise = RandomBytes(size / 4 + 16, 7);
  for (std::uint32_t i = 0; out.size() < size; ++i) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((i * 40) >> (8 * b)));
    out.push_back(static_cast<char>(i % 7));
    out.push_back(static_cast<char>((i * i) & 0x3F));
    out.append("REC\0", 4);
    // Two noise bytes taken from an even offset that cycles through the noise string.
    out.append(noise, (i * 2) % (noise.size() - 2), 2);
    out.append(4, static_cast<char>(i % 3 == 0 ? 0xFF : 0));
  }
  out.resize(size);
  return out;
}

const std::vector<Input>& CompressionInputs() {
  static const std::vector<Input> inputs = [] {
    std::vector<Input> list;
    list.push_back({"text", TextBytes(300000)});
    list.push_back({"binary", BinaryBytes(300000)});
    list.push_back({"random", RandomBytes(200000)});
    list.push_back({"empty", ""});
    list.push_back({"one_byte", "A"});
    list.push_back({"exactly_32768", TextBytes(32768, 2)});
    list.push_back({"slides", TextBytes(32768 + 32506 + 7000, 3) + RandomBytes(9000, 3)});
    list.push_back({"runs", std::string(150000, 'x') + std::string(1, 'y') +
                                std::string(70000, '\0') + "zz" + std::string(300, 'x')});
    std::string large;
    // Each part adds 1,100,000 bytes with fresh text and random seeds. Parts 0, 1 and 2 give
    // 3,300,000 bytes, when the loop stops.
    for (std::uint32_t part = 0; large.size() < 3000000; ++part) {
      large += TextBytes(700000, 10 + part);
      large += BinaryBytes(300000);
      large += RandomBytes(100000, 20 + part);
    }
    list.push_back({"large", large});
    return list;
  }();
  return inputs;
}

}  // namespace deflate_test

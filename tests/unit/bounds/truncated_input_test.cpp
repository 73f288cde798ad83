// Every decoder ends on truncated input: each committed fixture cut at many points is
// decoded to the end and the input stays whole. Where the format can tell (pack counts its
// bytes, these LZH streams end with an end block) a cut never passes for a complete restore;
// an LZW stream has no end mark, so its cut restores a prefix, as every reader of it does.
#include <gtest/gtest.h>

#include <string>

#include "engine/crc32.h"
#include "engine/legacy.h"
#include "legacy_decoders.h"
#include "legacy_step.h"
#include "platform/files.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

struct Fixture {
  const char* name;
  bounds::Step step;
  bool cut_is_detected;
};

const Fixture kFixtures[] = {
    {"legacy/lzw_words_b10.Z", testing_support::RestoreLzw, false},
    {"legacy/lzw_hello_b16.Z", testing_support::RestoreLzw, false},
    {"legacy/pack_alice.z", testing_support::RestorePack, true},
    {"legacy/lzh_k1025.Z", testing_support::RestoreLzh, true},
    {"legacy/lzh_text40k_endblock.Z", testing_support::RestoreLzh, true},
};

constexpr std::size_t kCuts = 40;

TEST(TruncatedInput, EveryLegacyDecoderEndsAndKeepsTheInput) {
  testing_support::TempDir dir;
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const std::string whole =
        testing_support::ReadFile(testing_support::FixturePath(f.name));
    ASSERT_GT(whole.size(), 2u);
    for (std::size_t i = 1; i <= kCuts; ++i) {
      const std::size_t cut = 2 + (whole.size() - 2) * i / (kCuts + 1);
      SCOPED_TRACE(cut);
      const std::string input = dir.File("cut.in");
      const std::string bytes = whole.substr(0, cut);
      testing_support::WriteFile(input, bytes);
      scripted::Reset();
      const auto r = bounds::RunLegacyStep(f.step, input, dir.File("cut.out"));
      if (f.cut_is_detected) {
        EXPECT_NE(r.result, 0);
      }
      EXPECT_EQ(testing_support::ReadFile(input), bytes);
      files::Remove(dir.File("cut.out"));
    }
  }
}

// A gzip file around a committed raw deflate stream, with its CRC-32 and length.
std::string GzipAround(const std::string& deflated, const std::string& original) {
  std::string out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  out += deflated;
  const std::uint32_t crc = engine::Crc32(0, original.data(), original.size());
  const std::uint32_t size = static_cast<std::uint32_t>(original.size());
  for (const std::uint32_t value : {crc, size})
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
  return out;
}

TEST(TruncatedInput, InflateEndsOnEveryCutAndNeverPassesItForWhole) {
  testing_support::TempDir dir;
  const std::string whole = GzipAround(
      testing_support::ReadFile(testing_support::FixturePath("deflate/sample.level6.deflate")),
      testing_support::ReadFile(testing_support::FixturePath("deflate/sample.bin")));
  const std::string input = dir.File("cut.gz");
  testing_support::WriteFile(input, whole);
  ASSERT_EQ(bounds::RunContainerStep(input, dir.File("whole.out"), "").result, 0);
  for (std::size_t i = 1; i <= kCuts; ++i) {
    const std::size_t cut = whole.size() * i / (kCuts + 1);
    SCOPED_TRACE(cut);
    const std::string bytes = whole.substr(0, cut);
    testing_support::WriteFile(input, bytes);
    scripted::Reset();
    EXPECT_NE(bounds::RunContainerStep(input, dir.File("cut.out"), "").result, 0);
    EXPECT_EQ(testing_support::ReadFile(input), bytes);
    files::Remove(dir.File("cut.out"));
  }
}

}  // namespace

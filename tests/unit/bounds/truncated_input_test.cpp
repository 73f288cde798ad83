// Every decoder ends on truncated input: each committed fixture cut at many points is
// decoded to the end and the input stays whole. Where the format can tell (pack counts its
// bytes, these LZH streams end with an end block) a cut never passes for a complete restore;
// an LZW stream has no end mark, so its cut restores a prefix, as every reader of it does.
#include <gtest/gtest.h>

#include <string>

#include "engine/legacy.h"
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
    {"legacy/lzw_words_b10.Z", engine::RestoreLzw, false},
    {"legacy/lzw_hello_b16.Z", engine::RestoreLzw, false},
    {"legacy/pack_alice.z", engine::RestorePack, true},
    {"legacy/lzh_k1025.Z", engine::RestoreLzh, true},
    {"legacy/lzh_text40k_endblock.Z", engine::RestoreLzh, true},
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
      if (f.cut_is_detected) EXPECT_NE(r.result, 0);
      EXPECT_EQ(testing_support::ReadFile(input), bytes);
      files::Remove(dir.File("cut.out"));
    }
  }
}

}  // namespace

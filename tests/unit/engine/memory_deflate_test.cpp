// One in-memory compressor used for stream after stream, as the ZIP writer's workers and the
// parallel blocks use theirs: each stream's bytes are those of a compressor that never
// compressed anything before, whatever came before it (a large input, a small one, a preset),
// and each restores to its input with its CRC-32.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/crc32.h"
#include "engine/memory_deflate.h"
#include "raw_deflate.h"
#include "test_files.h"

namespace {

using engine::MemoryDeflater;
using engine::StringHash;
using testing_support::RandomBytes;
using testing_support::TextBytes;

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(MemoryDeflater, EachStreamIsTheOneAFreshCompressorMakes) {
  // Large first, so that its links lie beyond everything the small ones reach.
  const std::vector<std::string> inputs = {TextBytes(300000, 1),
                                           TextBytes(5000, 2),
                                           RandomBytes(70000, 3),
                                           "",
                                           "x",
                                           TextBytes(65536, 4),
                                           TextBytes(40, 5),
                                           TextBytes(131000, 6),
                                           TextBytes(700, 7)};
  for (const StringHash hash : {StringHash::kClassic, StringHash::kFourBytes}) {
    for (const int level : {1, 6, 9}) {
      SCOPED_TRACE(level);
      MemoryDeflater reused(hash);
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        const MemoryDeflater::Result got = reused.Compress(Bytes(inputs[i]), 0, level);
        const MemoryDeflater::Result fresh =
            MemoryDeflater(hash).Compress(Bytes(inputs[i]), 0, level);
        EXPECT_TRUE(got.output == fresh.output);
        EXPECT_EQ(got.crc, engine::Crc32(0, inputs[i].data(), inputs[i].size()));
        EXPECT_TRUE(testing_support::RawInflate(got.output) == inputs[i]);
      }
    }
  }
}

TEST(MemoryDeflater, APresetIsReachedButNotCompressed) {
  const std::string preset = TextBytes(40000, 8);
  const std::string block = preset.substr(10000, 20000) + TextBytes(3000, 9);
  const std::string input = preset + block;
  MemoryDeflater reused(StringHash::kFourBytes);
  reused.Compress(Bytes(TextBytes(200000, 10)), 0, 6);
  const MemoryDeflater::Result with = reused.Compress(Bytes(input), preset.size(), 6, false);
  const MemoryDeflater::Result fresh =
      MemoryDeflater(StringHash::kFourBytes).Compress(Bytes(input), preset.size(), 6, false);
  EXPECT_TRUE(with.output == fresh.output);
  EXPECT_EQ(with.crc, engine::Crc32(0, block.data(), block.size()));
  // Matches into the preset make the block far smaller than it is alone.
  const MemoryDeflater::Result alone =
      MemoryDeflater(StringHash::kFourBytes).Compress(Bytes(block), 0, 6, false);
  EXPECT_LT(with.output.size() * 2, alone.output.size());
}

}  // namespace

/*
 * Checks how a drop block is built and read back. The block is a 20-byte header whose first byte
 * gives where the names start, then each name with its closing NUL, then one more NUL that closes
 * the list. Reading must give back the names that were built. It must refuse a block that is cut
 * short, one with byte 16 set, or one whose start byte points into the header or past the end. The
 * forwarded-drop reader also checks a tag, and it refuses an empty list and names too long for a
 * path buffer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/drop_block.h"

namespace {

TEST(DropBlock, UsesTheTwentyByteHeaderWithAnsiNames) {
  const auto block = host::BuildDropBlock({"C:\\a b\\one.txt", "C:\\two"});
  // The first name is 14 characters plus its NUL, the second is 6 plus its NUL, and one more NUL
  // closes the list: 20 + 15 + 7 + 1 = 43.
  ASSERT_EQ(block.size(), 20u + 15u + 7u + 1u);
  // Only the first byte is 20; the other 19 header bytes must be zero.
  const std::uint8_t header[20] = {20};
  EXPECT_EQ(std::memcmp(block.data(), header, sizeof header), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 20)), "C:\\a b\\one.txt");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 35)), "C:\\two");
  EXPECT_EQ(block.back(), 0);
}

TEST(DropBlock, ReadsBackWhatItBuilt) {
  const std::vector<std::string> names = {"x", "C:\\dir with blanks\\y.gz", "z"};
  const auto block = host::BuildDropBlock(names);
  const auto read = host::ReadDropBlock(block.data(), block.size());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, names);
}

TEST(DropBlock, RefusesBlocksThatRunPastTheirEnd) {
  auto block = host::BuildDropBlock({"name"});
  // Cut before the closing empty name, before the NUL of the name, inside the header.
  for (std::size_t size : {block.size() - 1, block.size() - 2, std::size_t{19}, std::size_t{0}}) {
    EXPECT_FALSE(host::ReadDropBlock(block.data(), size).has_value()) << size;
  }
  auto wide = block;
  wide[16] = 1;
  EXPECT_FALSE(host::ReadDropBlock(wide.data(), wide.size()).has_value());
  auto old_header = block;
  old_header[0] = 16;  // names would start inside the header
  EXPECT_FALSE(host::ReadDropBlock(old_header.data(), old_header.size()).has_value());
  auto far = block;
  far[0] = 200;
  EXPECT_FALSE(host::ReadDropBlock(far.data(), far.size()).has_value());
}

TEST(ForwardedDrop, CarriesTheNamesOfADropBlock) {
  const std::vector<std::string> names = {"C:\\my files\\letter.txt", "C:\\b.gz"};
  const auto block = host::BuildDropBlock(names);
  const auto read = host::ReadForwardedDrop(host::kForwardedDropTag, block.data(), block.size());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, names);
}

TEST(ForwardedDrop, RefusesWhatIsNotOursOrDoesNotFitAPathBuffer) {
  // 259 characters plus the NUL fill 260 bytes and are accepted; one character more is refused.
  const auto longest = host::BuildDropBlock({std::string(259, 'x')});
  const auto too_long = host::BuildDropBlock({std::string(260, 'x')});
  const auto none = host::BuildDropBlock({});
  const auto ok = host::BuildDropBlock({"a"});
  const std::uint32_t tag = host::kForwardedDropTag;
  EXPECT_TRUE(host::ReadForwardedDrop(tag, longest.data(), longest.size()));
  EXPECT_FALSE(host::ReadForwardedDrop(tag, too_long.data(), too_long.size()));
  EXPECT_FALSE(host::ReadForwardedDrop(tag, none.data(), none.size()));
  EXPECT_FALSE(host::ReadForwardedDrop(0x1234, ok.data(), ok.size()));
  // A null pointer is refused even when the size claims room for a header.
  EXPECT_FALSE(host::ReadForwardedDrop(tag, nullptr, 40));
  EXPECT_FALSE(host::ReadForwardedDrop(tag, ok.data(), ok.size() - 1));
}

}  // namespace

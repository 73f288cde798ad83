#include <gtest/gtest.h>

#include <cstring>

#include "shell/drop_block.h"

namespace {

TEST(DropBlock, UsesTheTwentyByteHeaderWithAnsiNames) {
  const auto block = shell::BuildDropBlock({"C:\\a b\\one.txt", "C:\\two"});
  ASSERT_EQ(block.size(), 20u + 15u + 7u + 1u);
  const std::uint8_t header[20] = {20};
  EXPECT_EQ(std::memcmp(block.data(), header, sizeof header), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 20)), "C:\\a b\\one.txt");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 35)), "C:\\two");
  EXPECT_EQ(block.back(), 0);
}

TEST(DropBlock, ReadsBackWhatItBuilt) {
  const std::vector<std::string> names = {"x", "C:\\dir with blanks\\y.gz", "z"};
  const auto block = shell::BuildDropBlock(names);
  const auto read = shell::ReadDropBlock(block.data(), block.size());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, names);
}

TEST(DropBlock, RefusesBlocksThatRunPastTheirEnd) {
  auto block = shell::BuildDropBlock({"name"});
  // Cut before the closing empty name, before the NUL of the name, inside the header.
  for (std::size_t size : {block.size() - 1, block.size() - 2, std::size_t{19}, std::size_t{0}}) {
    EXPECT_FALSE(shell::ReadDropBlock(block.data(), size).has_value()) << size;
  }
  auto wide = block;
  wide[16] = 1;
  EXPECT_FALSE(shell::ReadDropBlock(wide.data(), wide.size()).has_value());
  auto old_header = block;
  old_header[0] = 16;  // names would start inside the header
  EXPECT_FALSE(shell::ReadDropBlock(old_header.data(), old_header.size()).has_value());
  auto far = block;
  far[0] = 200;
  EXPECT_FALSE(shell::ReadDropBlock(far.data(), far.size()).has_value());
}

TEST(ForwardedPath, RoundTripsThroughThePayload) {
  const std::string path = "C:\\my files\\letter.txt";
  const auto payload = shell::ForwardedPathPayload(path);
  const auto read =
      shell::ReadForwardedPath(shell::kForwardedPathTag, payload.data(), payload.size());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, path);
}

TEST(ForwardedPath, RefusesWhatIsNotOneBoundedName) {
  const std::string embedded("a\0b", 4);
  const std::string unterminated = "abc";
  const std::string too_long = std::string(260, 'x') + '\0';
  const std::string longest = std::string(259, 'x') + '\0';
  const std::string empty(1, '\0');
  EXPECT_FALSE(shell::ReadForwardedPath(shell::kForwardedPathTag, embedded.data(), 4));
  EXPECT_FALSE(shell::ReadForwardedPath(shell::kForwardedPathTag, unterminated.data(), 3));
  EXPECT_FALSE(shell::ReadForwardedPath(shell::kForwardedPathTag, too_long.data(), 261));
  EXPECT_FALSE(shell::ReadForwardedPath(shell::kForwardedPathTag, empty.data(), 1));
  EXPECT_FALSE(shell::ReadForwardedPath(shell::kForwardedPathTag, nullptr, 5));
  EXPECT_FALSE(shell::ReadForwardedPath(0x1234, longest.data(), longest.size()));
  EXPECT_TRUE(shell::ReadForwardedPath(shell::kForwardedPathTag, longest.data(), 260));
}

}  // namespace
